#pragma once

#include <cstdint>
#include <vector>

// A row of pixels spread sideways over a wider row, as the toolkit's smooth
// scaling spreads it: each pixel of the wide row takes the two source pixels
// nearest its centre, weighted in 256ths by how near each is, and the pixels
// beyond the outermost centres repeat the edge ones. The weights are worked
// out once for the two widths; each row is then a run of pixels between the
// same two source pixels at a time, which the processor does four or eight at
// once.
class RowStretch {
public:
    RowStretch() = default;
    // `wideRegisters` false keeps to the 128-bit registers every x86-64
    // processor has, even where it has wider ones.
    RowStretch(int from, int to, bool wideRegisters = true);

    // Pixels `begin` to `end` (not included) of the wide row made from
    // `source` (`from()` pixels of 32 bits, the top byte 255) into `out`,
    // which receives `end - begin` pixels.
    void Row(const std::uint32_t *source, std::uint32_t *out, int begin, int end) const;

private:
    int from_ = 0;
    int to_ = 0;
    std::vector<std::uint16_t> left_; // per pixel: the source pixel on its left
    std::vector<int> runEnd_;         // per pixel: where its run between the same two ends
    // Per pixel, the weight of the right source pixel (that of the left one
    // is 256 less it), four times over: one for each byte of a pixel.
    std::vector<std::uint16_t> weight_;
    bool wide_ = false; // eight pixels at a time in 256-bit registers
};
