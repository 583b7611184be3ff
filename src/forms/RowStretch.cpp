#include "forms/RowStretch.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define ROW_STRETCH_SSE2 1
// With GCC and Clang, a function of its own is built for 256-bit registers,
// used where the processor has them.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ROW_STRETCH_AVX2 1
#endif
#endif

namespace {

#ifndef ROW_STRETCH_SSE2
// The two pixels mixed in 256ths, each byte on its own: a byte times a weight
// stays below 2^16, so the bytes never spill into each other.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t rightWeight)
{
    const std::uint32_t leftWeight = 256 - rightWeight;
    const std::uint32_t redBlue =
        (((a & 0xff00ffu) * leftWeight + (b & 0xff00ffu) * rightWeight) >> 8) & 0xff00ffu;
    const std::uint32_t alphaGreen =
        ((a >> 8 & 0xff00ffu) * leftWeight + (b >> 8 & 0xff00ffu) * rightWeight) & 0xff00ff00u;
    return redBlue | alphaGreen;
}
#else
// A byte of the mix of a and b is (a * (256 - w) + b * w) / 256, which is
// (a * 256 + (b - a) * w) / 256. With each byte widened to 16 bits, the sum
// lies between 0 and 65280, so it comes out right in 16 bits even though
// (b - a) * w on its own may not fit them.
struct Ends {
    __m128i a256;       // each byte of a, times 256
    __m128i difference; // each byte of b less that of a
};

Ends EndsOf(std::uint32_t a, std::uint32_t b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wideA = _mm_unpacklo_epi8(_mm_set1_epi32(int(a)), zero);
    const __m128i wideB = _mm_unpacklo_epi8(_mm_set1_epi32(int(b)), zero);
    return {_mm_slli_epi16(wideA, 8), _mm_sub_epi16(wideB, wideA)};
}

// Two pixels mixed, from the weights of each (four 16-bit copies apiece).
__m128i MixTwo(const Ends &ends, __m128i weights)
{
    return _mm_srli_epi16(_mm_add_epi16(ends.a256, _mm_mullo_epi16(ends.difference, weights)), 8);
}

__m128i WeightsAt(const std::uint16_t *weight, int x)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(weight + std::size_t(x) * 4));
}

// Pixels x up to the run's end, four at a time on past it while the row goes
// on (the next run writes those again), the last few of the row one by one.
// Returns the run's end.
int FourAtATime(const Ends &ends, const std::uint16_t *weight, std::uint32_t *o, int x,
                int runEnd, int end)
{
    for (; x < runEnd && x + 4 <= end; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + x),
                         _mm_packus_epi16(MixTwo(ends, WeightsAt(weight, x)),
                                          MixTwo(ends, WeightsAt(weight, x + 2))));
    for (; x < runEnd; ++x) {
        const __m128i one = MixTwo(
            ends, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weight + std::size_t(x) * 4)));
        o[x] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    }
    return runEnd;
}
#endif

#ifdef ROW_STRETCH_AVX2
// The same with eight pixels to a step, for a whole row, so that the 256-bit
// code is entered once a row rather than once a run. The 256-bit registers
// pack each of their halves on its own, so one holds pixels 0, 1 | 4, 5 of
// the eight and the other 2, 3 | 6, 7: packed together they give the eight in
// order.
__attribute__((target("avx2"))) void WideRow(const std::uint32_t *source, std::uint32_t *o,
                                             int x, int end, int from,
                                             const std::uint16_t *left, const int *runEnds,
                                             const std::uint16_t *weight)
{
    while (x < end) {
        const int l = left[x];
        const int runEnd = std::min(end, runEnds[x]);
        const Ends ends = EndsOf(source[l], source[std::min(l + 1, from - 1)]);
        const __m256i a256 = _mm256_broadcastsi128_si256(ends.a256);
        const __m256i difference = _mm256_broadcastsi128_si256(ends.difference);
        for (; x < runEnd && x + 8 <= end; x += 8) {
            const auto *w = reinterpret_cast<const __m128i *>(weight + std::size_t(x) * 4);
            const __m256i first = _mm256_set_m128i(_mm_loadu_si128(w + 2), _mm_loadu_si128(w));
            const __m256i second = _mm256_set_m128i(_mm_loadu_si128(w + 3), _mm_loadu_si128(w + 1));
            const __m256i mixedFirst =
                _mm256_srli_epi16(_mm256_add_epi16(a256, _mm256_mullo_epi16(difference, first)), 8);
            const __m256i mixedSecond =
                _mm256_srli_epi16(_mm256_add_epi16(a256, _mm256_mullo_epi16(difference, second)), 8);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + x),
                                _mm256_packus_epi16(mixedFirst, mixedSecond));
        }
        x = FourAtATime(ends, weight, o, std::min(x, runEnd), runEnd, end);
    }
}

bool HasWideRegisters()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

RowStretch::RowStretch(int from, int to, bool wideRegisters)
    : from_(std::max(0, from)), to_(std::max(0, to)), left_(std::size_t(to_)),
      runEnd_(std::size_t(to_)), weight_(std::size_t(to_) * 4)
{
#ifdef ROW_STRETCH_AVX2
    wide_ = wideRegisters && HasWideRegisters();
#else
    (void)wideRegisters;
#endif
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
        std::fill_n(&weight_[std::size_t(x) * 4], 4, std::uint16_t(weight));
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
#ifdef ROW_STRETCH_AVX2
    if (wide_) {
        WideRow(source, o, begin, end, from_, left_.data(), runEnd_.data(), weight_.data());
        return;
    }
#endif
    int x = begin;
    while (x < end) {
        // A run of pixels between the same two source pixels.
        const int left = left_[std::size_t(x)];
        const int runEnd = std::min(end, runEnd_[std::size_t(x)]);
        const std::uint32_t a = source[left];
        const std::uint32_t b = source[std::min(left + 1, from_ - 1)];
#ifdef ROW_STRETCH_SSE2
        x = FourAtATime(EndsOf(a, b), weight_.data(), o, x, runEnd, end);
#else
        for (; x < runEnd; ++x)
            o[x] = Mix(a, b, weight_[std::size_t(x) * 4]);
#endif
    }
}
