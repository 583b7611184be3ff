#pragma once

#include <string>
#include <vector>

namespace bank {

// The line that closes a block's stem and its option list.
inline constexpr const char *kSeparator = "---";

// One question as read from the bank.
struct Block {
    std::vector<std::string> stemLines; // the question text, line by line
    std::vector<std::string> options;   // option texts without the marker column
    int correctIndex = -1;              // index of the marked option, -1 for none

    // The stem as shown on screen: every stem line preceded by one line feed.
    std::string StemText() const;
};

// Reads the block that starts at lineCursor and leaves lineCursor on the first
// line after the block's closing separator.
//
// A block is one or more stem lines, a separator, one or more option lines and
// a separator. The first character of an option line is its marker column: "*"
// marks the right option (the last marked one wins), anything else a wrong one.
// The end of the lines ends a block as a separator would, so a short or
// malformed bank never makes the reader leave the list.
Block ReadNextBlock(const std::vector<std::string> &lines, int &lineCursor);

// Splits text at line feeds into lines, without the terminators. A final line
// feed does not start an extra empty line.
std::vector<std::string> SplitLines(const std::string &text);

} // namespace bank
