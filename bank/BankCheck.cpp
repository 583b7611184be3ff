#include "bank/BankCheck.h"

#include "bank/BankReader.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <deque>

namespace bank {

namespace {

// Segment::closer for a run that the end of the file ends, and for one whose
// missing separator has been reported already.
constexpr int kAtEnd = -1;
constexpr int kMissing = -2;

// A run of lines between two separators: a block's stem or its options.
struct Segment {
    std::vector<int> lines; // 0-based line indexes
    int closer = kAtEnd;    // index of the separator that ends it
};

std::string Hex(unsigned value, int digits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

std::string Count(int n, const std::string &what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string Quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// Characters that would not show as text or would split the line differently
// in the program, and a byte order mark inside the text.
bool IsControl(char32_t cp)
{
    return utf8::IsControl(cp) || cp == utf8::kByteOrderMark;
}

bool IsDash(char32_t cp)
{
    return cp == '-' || (cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212;
}

bool IsBlank(char32_t cp)
{
    return cp == ' ' || cp == '\t' || cp == 0xA0;
}

// For a line that is not "---" but is plainly meant as one (only dashes, two
// or more, perhaps with blanks around them), says what differs; otherwise
// returns an empty string.
std::string SeparatorSlip(const std::string &line)
{
    std::u32string cps;
    for (std::size_t i = 0; i < line.size();) {
        char32_t cp = 0;
        const std::size_t length = utf8::DecodeAt(line, i, cp);
        if (length == 0)
            return {};
        cps.push_back(cp);
        i += length;
    }
    std::size_t first = 0;
    while (first < cps.size() && IsBlank(cps[first]))
        ++first;
    std::size_t last = cps.size();
    while (last > first && IsBlank(cps[last - 1]))
        --last;
    if (last - first < 2)
        return {};
    bool otherDash = false;
    for (std::size_t i = first; i < last; ++i) {
        if (!IsDash(cps[i]))
            return {};
        otherDash = otherDash || cps[i] != '-';
    }

    std::vector<std::string> what;
    if (first > 0)
        what.push_back("a blank before the hyphens");
    if (last < cps.size())
        what.push_back("a blank after the hyphens");
    if (last - first != 3)
        what.push_back(std::to_string(last - first) + " hyphens");
    if (otherDash)
        what.push_back("a dash that is not the plain hyphen-minus");
    std::string message = "a separator line must be exactly \"---\"; this one has ";
    for (std::size_t i = 0; i < what.size(); ++i)
        message += (i == 0 ? "" : " and ") + what[i];
    return message;
}

// An option line as the bank writes them: the marker column ("*" or a blank)
// and then the text, which does not start with a blank.
bool LooksLikeOption(const std::string &line)
{
    return line.size() >= 2 && (line[0] == '*' || line[0] == ' ') && line[1] != ' ';
}

// The first stem line of a block: the printed number ("9.", "16.1.") and a blank.
bool LooksLikeBlockStart(const std::string &line)
{
    std::size_t i = 0;
    while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.'))
        ++i;
    return i >= 2 && line[0] >= '0' && line[0] <= '9' && line[i - 1] == '.' && i < line.size() &&
           line[i] == ' ';
}

bool StartsWithNumber(const std::string &line, const BlockShape &shape)
{
    return line.rfind(std::string(shape.printedNumber) + " ", 0) == 0;
}

class Checker {
public:
    Checker(const std::string &text, std::span<const BlockShape> shapes)
        : text_(text), shapes_(shapes), lines_(SplitLines(text))
    {
    }

    std::vector<Finding> Run()
    {
        CheckCharacters();
        CheckBlocks();
        if (findings_.empty())
            CrossCheckWithReader();
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
        return findings_;
    }

private:
    const std::string &text_;
    std::span<const BlockShape> shapes_;
    std::vector<std::string> lines_; // as the reader sees them, then cleaned for the block pass
    std::vector<Finding> findings_;

    void Add(int index, std::string message) { findings_.push_back({index + 1, std::move(message)}); }

    const std::string &Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }

    std::string BlockName(std::size_t k) const
    {
        return "block " + std::to_string(k + 1) + " (" + Quoted(shapes_[k].printedNumber) + ")";
    }

    // Byte order mark, carriage returns, bad UTF-8 and control characters. The
    // block pass then sees the lines without the mark and a final CR, so a file
    // saved with CRLF line ends gives one finding, not one for every separator.
    void CheckCharacters()
    {
        if (!lines_.empty() && lines_[0].starts_with(utf8::kByteOrderMarkBytes)) {
            Add(0, "byte order mark at the start of the file; save it as UTF-8 without one");
            lines_[0].erase(0, utf8::kByteOrderMarkBytes.size());
        }
        int firstCr = -1;
        int crLines = 0;
        // A file saved in another encoding has bad bytes on every line with
        // Cyrillic text: name the first few, then sum up the rest.
        constexpr int kBadLinesShown = 5;
        int badLines = 0;
        int lastBadLine = -1;
        for (std::size_t n = 0; n < lines_.size(); ++n) {
            std::string &line = lines_[n];
            const int index = static_cast<int>(n);
            if (line.find('\r') != std::string::npos) {
                if (firstCr < 0)
                    firstCr = index;
                ++crLines;
                if (line.back() == '\r')
                    line.pop_back();
            }
            int column = 1;
            for (std::size_t i = 0; i < line.size(); ++column) {
                char32_t cp = 0;
                const std::size_t length = utf8::DecodeAt(line, i, cp);
                if (length == 0) {
                    lastBadLine = index;
                    if (++badLines <= kBadLinesShown)
                        Add(index, "invalid UTF-8: byte 0x" +
                                       Hex(static_cast<unsigned char>(line[i]), 2) + " at column " +
                                       std::to_string(column) + "; save the file as UTF-8");
                    break;
                }
                if (cp != '\r' && IsControl(cp)) {
                    Add(index, (cp == '\t' ? std::string("tab") : "control character U+" + Hex(cp, 4)) +
                                   " at column " + std::to_string(column));
                    break;
                }
                i += length;
            }
        }
        if (badLines > kBadLinesShown)
            Add(lastBadLine, "invalid UTF-8 on " + std::to_string(badLines - kBadLinesShown) +
                                 " more lines up to this one; the file seems to be saved in "
                                 "another encoding: save it as UTF-8");
        if (firstCr >= 0) {
            std::string message = "carriage return (CR) in the line";
            if (crLines > 1)
                message += ", and in " + std::to_string(crLines - 1) + " more";
            Add(firstCr, message + "; save the file with LF line ends");
        }
    }

    // Cuts the lines into segments at the separators, taking mistyped
    // separators as separators and dropping the empty run a doubled one makes.
    std::deque<Segment> Segments()
    {
        std::deque<Segment> segments;
        Segment current;
        for (std::size_t n = 0; n < lines_.size(); ++n) {
            const int index = static_cast<int>(n);
            bool separator = Line(index) == kSeparator;
            if (!separator) {
                const std::string slip = SeparatorSlip(Line(index));
                if (!slip.empty()) {
                    Add(index, slip);
                    separator = true;
                }
            }
            if (!separator) {
                current.lines.push_back(index);
                continue;
            }
            if (current.lines.empty()) {
                Add(index, index == 0 ? "the bank starts with \"---\"; the first block's stem comes first"
                                      : "a second \"---\" in a row; one separator is enough");
                continue;
            }
            current.closer = index;
            segments.push_back(std::move(current));
            current = Segment();
        }
        if (!current.lines.empty())
            segments.push_back(std::move(current));
        return segments;
    }

    // Splits a segment at position at: the front part ends there without its
    // separator, the rest goes back to be read next.
    static void SplitOff(Segment &segment, std::size_t at, std::deque<Segment> &rest)
    {
        Segment tail;
        tail.lines.assign(segment.lines.begin() + static_cast<std::ptrdiff_t>(at), segment.lines.end());
        tail.closer = segment.closer;
        segment.lines.resize(at);
        segment.closer = kMissing;
        rest.push_front(tail);
    }

    // A stem whose last lines all look like options has lost the separator
    // between them.
    void ResyncStem(Segment &stem, std::deque<Segment> &rest, std::size_t k)
    {
        std::size_t at = stem.lines.size();
        while (at > 1 && LooksLikeOption(Line(stem.lines[at - 1])))
            --at;
        if (at == stem.lines.size())
            return;
        Add(stem.lines[at], "missing \"---\" before this line, after the stem of " + BlockName(k));
        SplitOff(stem, at, rest);
    }

    // Options that run into the next block's first line have lost the
    // separator after them.
    void ResyncOptions(Segment &options, std::deque<Segment> &rest, std::size_t k)
    {
        for (std::size_t at = 1; at < options.lines.size(); ++at) {
            if (LooksLikeBlockStart(Line(options.lines[at]))) {
                Add(options.lines[at],
                    "missing \"---\" before this line, after the options of " + BlockName(k));
                SplitOff(options, at, rest);
                return;
            }
        }
    }

    // For a question written as two blocks, 1 or 2: which of them block k
    // is. Its second stem line carries that sub-item number ("   1)..."). 0 for
    // a question of one block.
    int SubItem(std::size_t k) const
    {
        const auto same = [this](std::size_t a, std::size_t b) {
            return std::string(shapes_[a].printedNumber) == shapes_[b].printedNumber;
        };
        if (k + 1 < shapes_.size() && same(k, k + 1))
            return 1;
        if (k > 0 && same(k - 1, k))
            return 2;
        return 0;
    }

    // Whether a block is, by its number, sub-item and counts, the one the
    // table has at position k. Used to tell a left-out or doubled block from
    // a block with a slip of its own.
    bool Matches(const Segment &stem, const Segment &options, std::size_t k) const
    {
        const BlockShape &shape = shapes_[k];
        if (!StartsWithNumber(Line(stem.lines.front()), shape) ||
            static_cast<int>(stem.lines.size()) != shape.stemLines ||
            static_cast<int>(options.lines.size()) != shape.options)
            return false;
        const int subItem = SubItem(k);
        if (subItem == 0)
            return true;
        if (stem.lines.size() < 2)
            return false;
        const std::string &second = Line(stem.lines[1]);
        const std::size_t text = second.find_first_not_of(' ');
        return text != std::string::npos && text > 0 &&
               second.compare(text, 2, std::to_string(subItem) + ")") == 0;
    }

    void CheckBlocks()
    {
        if (text_.empty() || lines_.empty()) {
            Add(0, "the bank is empty; it needs " + std::to_string(shapes_.size()) + " blocks");
            return;
        }
        std::deque<Segment> rest = Segments();
        const int lastLine = static_cast<int>(lines_.size()) - 1;
        std::size_t k = 0;
        int lastCloser = -1;
        const std::string needed = "the bank needs " + std::to_string(shapes_.size()) + " blocks";
        while (k < shapes_.size() && !rest.empty()) {
            Segment stem = rest.front();
            rest.pop_front();
            ResyncStem(stem, rest, k);
            if (stem.closer == kAtEnd) {
                Add(stem.lines.front(), "the bank ends in " + BlockName(k) +
                                            ": no \"---\" after the stem that starts here; " +
                                            needed);
                return;
            }
            if (rest.empty()) {
                Add(stem.closer, "the bank ends in " + BlockName(k) +
                                     ": no options after this \"---\"; " + needed);
                return;
            }
            Segment options = rest.front();
            rest.pop_front();
            ResyncOptions(options, rest, k);

            // A block left out, or one written twice: name it and go on in step.
            if (!Matches(stem, options, k)) {
                if (k + 1 < shapes_.size() && Matches(stem, options, k + 1)) {
                    Add(stem.lines.front(), BlockName(k) + " is missing before this line");
                    ++k;
                } else if (k > 0 && Matches(stem, options, k - 1)) {
                    Add(stem.lines.front(), "an extra block: " + BlockName(k - 1) + " once more");
                    lastCloser = options.closer;
                    continue;
                }
            }
            CheckBlock(k, stem, options);
            if (options.closer == kAtEnd) {
                Add(options.lines.back(), BlockName(k) + ": no \"---\" after the last option");
            }
            lastCloser = options.closer;
            ++k;
        }
        if (k < shapes_.size()) {
            Add(lastLine, "the bank ends before " + BlockName(k) + "; " + needed);
        } else if (!rest.empty()) {
            bool onlyEmpty = true;
            for (const Segment &segment : rest)
                for (int index : segment.lines)
                    onlyEmpty = onlyEmpty && Line(index).empty();
            std::string message = onlyEmpty ? "empty line after the last block"
                                            : "text after the last block";
            if (lastCloser >= 0)
                message += "; the bank must end with the \"---\" on line " +
                           std::to_string(lastCloser + 1);
            Add(rest.front().lines.front(), message);
        }
    }

    void CheckBlock(std::size_t k, const Segment &stem, const Segment &options)
    {
        const BlockShape &shape = shapes_[k];
        const std::string name = BlockName(k);
        const int first = stem.lines.front();
        if (!StartsWithNumber(Line(first), shape))
            Add(first, name + " must start with its number " + Quoted(shape.printedNumber) +
                           " and a blank");
        const int stemCount = static_cast<int>(stem.lines.size());
        if (stemCount != shape.stemLines)
            Add(first, name + ": " + Count(stemCount, "stem line") + ", expected " +
                           std::to_string(shape.stemLines));

        const int optionCount = static_cast<int>(options.lines.size());
        if (optionCount != shape.options)
            Add(options.lines.front(), name + ": " + Count(optionCount, "option") + ", expected " +
                                           std::to_string(shape.options));
        int marked = -1;
        int markedLine = -1;
        int markedCount = 0;
        for (int i = 0; i < optionCount; ++i) {
            const int index = options.lines[static_cast<std::size_t>(i)];
            const std::string &line = Line(index);
            if (line.empty()) {
                Add(index, name + ": empty option line");
                continue;
            }
            if (line[0] != '*' && line[0] != ' ') {
                Add(index, name + ": an option line starts with \"*\" for the right answer or a "
                                  "blank for a wrong one");
                continue;
            }
            if (line.size() == 1)
                Add(index, name + ": option without text");
            if (line[0] != '*')
                continue;
            ++markedCount;
            if (marked >= 0) {
                Add(index, name + ": a second option marked with \"*\"; the first is on line " +
                               std::to_string(markedLine + 1));
                continue;
            }
            marked = i;
            markedLine = index;
        }
        if (marked < 0) {
            Add(options.lines.front(), name + ": no option is marked with \"*\"");
        } else if (markedCount == 1 && optionCount == shape.options && marked + 1 != shape.marked) {
            Add(markedLine, name + ": option " + std::to_string(marked + 1) +
                                " is marked, but the right answer is option " +
                                std::to_string(shape.marked));
        }
    }

    // The findings above come from this checker's own reading. Once it finds
    // nothing, the program's reader must see the same blocks.
    void CrossCheckWithReader()
    {
        const std::vector<std::string> lines = SplitLines(text_);
        int cursor = 0;
        for (std::size_t k = 0; k < shapes_.size(); ++k) {
            const int start = cursor;
            const Block block = ReadNextBlock(lines, cursor);
            const BlockShape &shape = shapes_[k];
            if (static_cast<int>(block.stemLines.size()) != shape.stemLines ||
                static_cast<int>(block.options.size()) != shape.options ||
                block.correctIndex + 1 != shape.marked) {
                Add(start, "the block reader reads " + BlockName(k) + " differently from this check");
                return;
            }
        }
        if (static_cast<std::size_t>(cursor) != lines.size())
            Add(cursor, "the block reader stops before this line");
    }
};

} // namespace

std::vector<Finding> CheckBank(const std::string &text, std::span<const BlockShape> shapes)
{
    return Checker(text, shapes).Run();
}

std::string FormatFinding(const std::string &fileName, const Finding &finding)
{
    return fileName + ":" + std::to_string(finding.line) + ": " + finding.message;
}

} // namespace bank
