#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 and the characters the program does not take as text, shared by the
// test engine, the bank reader and check, and the window.
namespace utf8 {

// The byte order mark, as a code point and as its three UTF-8 bytes.
inline constexpr char32_t kByteOrderMark = 0xFEFF;
inline constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";

// Length in bytes of the character that starts with byte c, read leniently:
// a stray continuation byte or a lead byte no character starts with counts as
// one character, so a damaged line is still read to its end.
std::size_t LeadLength(unsigned char c);

// Decodes the character at text[i] strictly. Returns its length in bytes and
// sets cp, or returns 0 when the bytes there are not valid UTF-8: a bad lead
// or continuation byte, a sequence cut short, an overlong form, a surrogate or
// a code point above U+10FFFF.
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t &cp);

// The code points of text, or nothing when any of it is not valid UTF-8.
std::optional<std::u32string> Decode(std::string_view text);

// Characters that would not show as text or would break the line where the
// program does not: the C0 controls, DEL, the C1 controls and the Unicode
// line and paragraph separators. Works on UTF-16 code units as well.
constexpr bool IsControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// The blank and the C0 controls (code 32 or below), which a typed name loses
// at both ends. Every byte of a multi-byte character is above 127, so bytes
// can be tested one by one without cutting a character.
constexpr bool IsBlankOrC0(char32_t cp)
{
    return cp <= 0x20;
}

} // namespace utf8
