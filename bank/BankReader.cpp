#include "bank/BankReader.h"

#include "engine/Utf8.h"

#include <cstddef>

namespace bank {

namespace {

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
        // The marker column is one character; a damaged one is still one.
        const std::size_t marker =
            line->empty() ? 0 : utf8::LeadLength(static_cast<unsigned char>((*line)[0]));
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
