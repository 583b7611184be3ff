#include "forms/RowStretch.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define ROW_STRETCH_SSE2 1
#endif

namespace {

// The two pixels mixed in 256ths, each byte on its own: a byte times a weight
// stays below 2^16, so the bytes never spill into each other.
std::uint32_t Mix(std::uint32_t a, std::uint32_t leftWeight, std::uint32_t b,
                  std::uint32_t rightWeight)
{
    const std::uint32_t redBlue =
        (((a & 0xff00ffu) * leftWeight + (b & 0xff00ffu) * rightWeight) >> 8) & 0xff00ffu;
    const std::uint32_t alphaGreen =
        ((a >> 8 & 0xff00ffu) * leftWeight + (b >> 8 & 0xff00ffu) * rightWeight) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

} // namespace

RowStretch::RowStretch(int from, int to)
    : from_(std::max(0, from)), to_(std::max(0, to)), left_(std::size_t(to_)),
      runEnd_(std::size_t(to_)), leftWeight_(std::size_t(to_) * 4), rightWeight_(std::size_t(to_) * 4)
{
    if (from_ == 0)
        return;
    // Source pixels to a pixel, as the toolkit works it out from the other way.
    const double scale = 1.0 / (double(to_) / from_);
    for (int x = 0; x < to_; ++x) {
        // Where the pixel's centre falls in the source, in 65536ths of a
        // source pixel measured from the first one's centre; a 65536th short,
        // as the toolkit takes it, so that a centre falling exactly on a
        // step of the weights takes the lower one.
        const auto at = static_cast<long long>(((x + 0.5) * scale - 1.0 / 65536) * 65536.0) - 32768;
        int left = int(at >> 16);
        int weight = int((at & 0xffff) >> 8); // of the right pixel
        if (left < 0) {
            left = 0;
            weight = 0;
        } else if (left >= from_ - 1) {
            // At and beyond the last centre: the last pixel, whole.
            left = std::max(0, from_ - 2);
            weight = from_ > 1 ? 256 : 0;
        }
        left_[std::size_t(x)] = std::uint16_t(left);
        std::fill_n(&leftWeight_[std::size_t(x) * 4], 4, std::uint16_t(256 - weight));
        std::fill_n(&rightWeight_[std::size_t(x) * 4], 4, std::uint16_t(weight));
    }
    for (int x = to_ - 1; x >= 0; --x) {
        const auto at = std::size_t(x);
        const bool runGoesOn = x + 1 < to_ && left_[at + 1] == left_[at];
        runEnd_[at] = runGoesOn ? runEnd_[at + 1] : x + 1;
    }
}

void RowStretch::Row(const std::uint32_t *source, std::uint32_t *out, int begin, int end) const
{
    begin = std::max(begin, 0);
    end = std::min(end, to_);
    std::uint32_t *o = out - begin;
    int x = begin;
    while (x < end) {
        // A run of pixels between the same two source pixels.
        const int left = left_[std::size_t(x)];
        const int runEnd = std::min(end, runEnd_[std::size_t(x)]);
        const std::uint32_t a = source[left];
        const std::uint32_t b = source[std::min(left + 1, from_ - 1)];
#ifdef ROW_STRETCH_SSE2
        // Two pixels to a register: the bytes of each widened to 16 bits.
        const __m128i zero = _mm_setzero_si128();
        const __m128i wideA = _mm_unpacklo_epi8(_mm_set1_epi32(int(a)), zero);
        const __m128i wideB = _mm_unpacklo_epi8(_mm_set1_epi32(int(b)), zero);
        auto mixTwo = [&](int at) {
            const auto *la = reinterpret_cast<const __m128i *>(&leftWeight_[std::size_t(at) * 4]);
            const auto *rb = reinterpret_cast<const __m128i *>(&rightWeight_[std::size_t(at) * 4]);
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(wideA, _mm_loadu_si128(la)),
                                                _mm_mullo_epi16(wideB, _mm_loadu_si128(rb))),
                                  8);
        };
        for (; x + 4 <= runEnd; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + x),
                             _mm_packus_epi16(mixTwo(x), mixTwo(x + 2)));
#endif
        for (; x < runEnd; ++x)
            o[x] = Mix(a, leftWeight_[std::size_t(x) * 4], b, rightWeight_[std::size_t(x) * 4]);
    }
}
