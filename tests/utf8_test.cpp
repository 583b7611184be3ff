// The UTF-8 helpers the engine, the bank check and the window share: what
// decodes, what is refused, and which characters count as controls.
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One row of the decoding table. A refused row has length 0 and a cp of 0 that is never compared.
struct Sequence {
    const char *what;
    // A view carries its own length, so the NUL row can hold one zero byte; built from a plain
    // literal it would measure as empty.
    std::string_view bytes;
    std::size_t length; // 0: refused
    char32_t cp;
};

// The rows come in pairs around each limit. E0 A0 80 gives 0x0800, the first value that needs
// three bytes, while E0 9F BF would give 0x7FF, which fits in two, so it is refused as overlong.
// The literal "\xD0" "A" is split because a hex escape would otherwise take the A as another
// digit.
const Sequence kSequences[] = {
    {"ASCII letter", "A", 1, 0x41},
    {"NUL", std::string_view("\0", 1), 1, 0x00},
    {"DEL", "\x7F", 1, 0x7F},
    {"Cyrillic letter", "\xD0\xA2", 2, 0x0422},
    {"smallest two-byte", "\xC2\x80", 2, 0x80},
    {"C1 control NEL", "\xC2\x85", 2, 0x85},
    {"line separator", "\xE2\x80\xA8", 3, 0x2028},
    {"paragraph separator", "\xE2\x80\xA9", 3, 0x2029},
    {"byte order mark", "\xEF\xBB\xBF", 3, 0xFEFF},
    {"smallest three-byte", "\xE0\xA0\x80", 3, 0x0800},
    {"last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
    {"first after the surrogates", "\xEE\x80\x80", 3, 0xE000},
    {"smallest four-byte", "\xF0\x90\x80\x80", 4, 0x10000},
    {"emoji", "\xF0\x9F\x98\x80", 4, 0x1F600},
    {"largest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    {"overlong NUL", "\xC0\x80", 0, 0},
    {"overlong two-byte", "\xC1\xBF", 0, 0},
    {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first surrogate", "\xED\xA0\x80", 0, 0},
    {"last surrogate", "\xED\xBF\xBF", 0, 0},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
    {"lead byte FF", "\xFF", 0, 0},
    {"stray continuation byte", "\x80", 0, 0},
    {"two-byte cut short", "\xD0", 0, 0},
    {"three-byte cut short", "\xE2\x80", 0, 0},
    {"four-byte cut short", "\xF0\x9F\x98", 0, 0},
    {"ASCII where a continuation belongs", "\xD0" "A", 0, 0},
    {"lead byte where a continuation belongs", "\xE2\xD0\xA2", 0, 0},
};

TEST(Utf8, DecodesValidSequencesAndRefusesTheRest)
{
    for (const Sequence &s : kSequences) {
        // Alone, behind an ASCII letter, and inside a whole text.
        char32_t cp = 0xFFFFFFFF;
        // The starting value of cp lies beyond 0x10FFFF, so a decoder that returned a length
        // without storing the character would fail the next check.
        EXPECT_EQ(utf8::DecodeAt(s.bytes, 0, cp), s.length) << s.what;
        if (s.length != 0) {
            EXPECT_EQ(cp, s.cp) << s.what;
        }
        std::string behind = "x";
        behind += s.bytes;
        // The offset is 1 here, so a decoder that read from the start of the text, or measured
        // what is left without the offset, would give itself away.
        EXPECT_EQ(utf8::DecodeAt(behind, 1, cp), s.length) << s.what << ", behind a letter";

        std::string whole = "a";
        whole += s.bytes;
        whole += 'b';
        const auto decoded = utf8::Decode(whole);
        // No row has empty bytes, so a refused row's 0 never equals the size, and one bad sequence
        // must refuse the whole text. With 'b' after it, a sequence cut short meets a wrong byte,
        // not the end of the text.
        if (s.length == s.bytes.size()) {
            ASSERT_TRUE(decoded.has_value()) << s.what;
            EXPECT_EQ(*decoded, (std::u32string{U'a', s.cp, U'b'})) << s.what;
        } else {
            EXPECT_FALSE(decoded.has_value()) << s.what;
        }
    }
}

TEST(Utf8, DecodesWholeTexts)
{
    // An empty text decodes to an empty string, which differs from a refusal: an optional without
    // a value would not compare equal.
    EXPECT_EQ(utf8::Decode(""), std::u32string());
    EXPECT_EQ(utf8::Decode("Тест: Внимание\n"), std::u32string(U"Тест: Внимание\n"));
    // A sequence cut short at the very end of the text.
    EXPECT_FALSE(utf8::Decode("Тест\xD0").has_value());
}

// The bank reader's marker column: one character, however damaged.
TEST(Utf8, LeadLengthReadsDamagedBytesAsOneCharacter)
{
    // The length follows from the lead byte alone, so C0 and C1 count 2 here although DecodeAt
    // refuses the sequences they start.
    const struct {
        unsigned char lead;
        std::size_t length;
    } rows[] = {
        {0x00, 1}, {'*', 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xC1, 2},
        {0xD0, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1},
        {0xFF, 1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(utf8::LeadLength(row.lead), row.length) << std::hex << int(row.lead);
}

TEST(Utf8, ControlsAreC0C1DelAndTheUnicodeLineBreaks)
{
    // The two predicates overlap on 0x00 to 0x1F only: the space is blank but no control, while
    // DEL, C1 and the two Unicode separators are controls but not blank.
    const struct {
        char32_t cp;
        bool control;
        bool blankOrC0;
    } rows[] = {
        {0x00, true, true},     {0x09, true, true},     {0x0A, true, true},
        {0x0D, true, true},     {0x1F, true, true},     {0x20, false, true},
        {0x21, false, false},   {'A', false, false},    {0x7E, false, false},
        {0x7F, true, false},    {0x80, true, false},    {0x85, true, false},
        {0x9F, true, false},    {0xA0, false, false},   {0x0422, false, false},
        {0x2027, false, false}, {0x2028, true, false},  {0x2029, true, false},
        {0x202A, false, false}, {0xD800, false, false}, {0xFEFF, false, false},
        {0x10FFFF, false, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(utf8::IsControl(row.cp), row.control) << std::hex << unsigned(row.cp);
        EXPECT_EQ(utf8::IsBlankOrC0(row.cp), row.blankOrC0) << std::hex << unsigned(row.cp);
    }
    // A UTF-16 code unit, as the window passes them.
    EXPECT_TRUE(utf8::IsControl(char16_t(0x2028)));
    // Half of a surrogate pair, which a character above U+FFFF brings in UTF-16, must not pass for
    // a control.
    EXPECT_FALSE(utf8::IsControl(char16_t(0xDC00)));
}

} // namespace
