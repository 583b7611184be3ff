/*
 * Decodes UTF-8 into code points, strictly in DecodeAt and Decode, while LeadLength only reads the
 * length a first byte claims.
 */
#include "engine/Utf8.h"

namespace utf8 {

// Continuation bytes and 0xF8 upwards count as 1, so a caller stepping by this always advances.
std::size_t LeadLength(unsigned char c)
{
    if (c >= 0xF0 && c <= 0xF7)
        return 4;
    if (c >= 0xE0)
        return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

// Returns the bytes used, or 0 if malformed, when cp may hold a partial value. The index must lie
// inside the text. D0 AF gives 0x10, then 0x10 << 6 | 0x2F = 0x42F.
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t &cp)
{
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 for zero, and also surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// One bad sequence rejects the whole text; empty text gives an empty string, not nullopt.
std::optional<std::u32string> Decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeAt(text, i, cp);
        if (length == 0)
            return std::nullopt;
        out.push_back(cp);
        i += length;
    }
    return out;
}

} // namespace utf8
