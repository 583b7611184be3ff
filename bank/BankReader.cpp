#include "bank/BankReader.h"

#include <cstddef>

namespace bank {

namespace {

// Length in bytes of the UTF-8 character that starts with byte c. A stray
// continuation byte counts as one character, so a damaged line is still read.
std::size_t Utf8CharLength(unsigned char c)
{
    if (c >= 0xF0 && c <= 0xF7)
        return 4;
    if (c >= 0xE0)
        return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

// Takes the line at lineCursor and moves the cursor on. Returns false, and
// leaves the cursor where it is, once the lines are used up.
bool TakeLine(const std::vector<std::string> &lines, int &lineCursor, const std::string *&line)
{
    if (lineCursor < 0 || static_cast<std::size_t>(lineCursor) >= lines.size())
        return false;
    line = &lines[static_cast<std::size_t>(lineCursor)];
    ++lineCursor;
    return true;
}

} // namespace

std::string Block::StemText() const
{
    std::string text;
    for (const std::string &line : stemLines) {
        text += '\n';
        text += line;
    }
    return text;
}

Block ReadNextBlock(const std::vector<std::string> &lines, int &lineCursor)
{
    Block block;
    block.correctIndex = -1;

    const std::string *line = nullptr;
    while (TakeLine(lines, lineCursor, line) && *line != kSeparator)
        block.stemLines.push_back(*line);

    int i = 0;
    while (TakeLine(lines, lineCursor, line) && *line != kSeparator) {
        if (!line->empty() && (*line)[0] == '*')
            block.correctIndex = i;
        const std::size_t marker =
            line->empty() ? 0 : Utf8CharLength(static_cast<unsigned char>((*line)[0]));
        block.options.push_back(marker < line->size() ? line->substr(marker) : std::string());
        ++i;
    }
    return block;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace bank
