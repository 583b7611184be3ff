#pragma once

#include "bank/BankShape.h"

#include <span>
#include <string>
#include <vector>

namespace bank {

// One thing wrong with the bank's text: the 1-based line it is on and what is
// wrong there, in words an author can act on.
struct Finding {
    int line = 0;
    std::string message;

    bool operator==(const Finding &) const = default;
};

// Checks the bank's text as it will be compiled into the program: UTF-8
// without a byte order mark, LF line ends, no control characters, separator
// lines written exactly as "---", and the blocks in the order and with the
// shape of the table (printed number, stem lines, options, one marked option
// at its position), with nothing before the first block or after the last.
// Returns the findings in line order; none means the reader will read every
// block as the table says.
//
// Lines that look like a mistyped separator ("--- ", " ---", "----") are
// reported and then taken as separators, and a missing separator is found
// where the lines around it make that plain, so one slip gives one finding
// rather than a finding for every block after it.
std::vector<Finding> CheckBank(const std::string &text,
                               std::span<const BlockShape> shapes = kBlockShapes);

// "fileName:line: message", the form compilers use, so editors can jump to it.
std::string FormatFinding(const std::string &fileName, const Finding &finding);

} // namespace bank
