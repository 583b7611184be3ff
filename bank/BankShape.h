#pragma once

#include <iterator>

namespace bank {

// What one block of the bank looks like: the number its first stem line
// begins with, how many stem lines and options it has, and which option is
// the right one. The wording may change; this shape may not, because the test
// flow reads exactly 31 blocks and scores against the marked options.
struct BlockShape {
    const char *printedNumber;
    int stemLines;
    int options;
    int marked; // 1-based position of the option marked with "*"
};

// Every block of the shipped bank, in bank order. The build's bank check and
// the content tests both compare the bank against this table.
inline constexpr BlockShape kBlockShapes[] = {
    {"1.", 1, 7, 3},    {"2.", 2, 4, 3},    {"2.", 2, 4, 2},    {"3.", 1, 4, 4},
    {"4.", 2, 4, 4},    {"5.", 1, 4, 3},    {"6.", 2, 2, 1},    {"6.", 2, 2, 2},
    {"7.", 5, 2, 1},    {"8.", 2, 4, 3},    {"8.", 2, 4, 4},    {"9.", 2, 2, 1},
    {"9.", 2, 2, 1},    {"10.", 2, 4, 2},   {"10.", 2, 4, 4},   {"11.", 2, 4, 3},
    {"11.", 2, 4, 2},   {"12.", 2, 4, 2},   {"12.", 2, 4, 4},   {"13.", 1, 3, 2},
    {"14.", 1, 4, 3},   {"15.", 2, 4, 2},   {"15.", 2, 4, 1},   {"16.1.", 1, 8, 5},
    {"16.2.", 1, 10, 10}, {"17.", 1, 17, 14}, {"18.1.", 1, 3, 3}, {"18.2.", 1, 3, 3},
    {"19.", 1, 3, 1},   {"20.", 6, 7, 2},   {"21.", 6, 5, 2},
};

inline constexpr int kBlockCount = static_cast<int>(std::size(kBlockShapes));
static_assert(kBlockCount == 31);

} // namespace bank
