#include "support/image_support/CCImageDecoders.h"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {
namespace image {

namespace {

// c * a / 255 rounded to nearest, exactly as (c * a + 127) / 255, without a division: for
// t = c * a + 128 (at most 65153) the quotient is (t + (t >> 8)) >> 8, all in 16 bits.
inline unsigned char scaled(unsigned int c, unsigned int a) {
    const unsigned int t = c * a + 128;
    return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

} // namespace

void premultiplyAlpha(unsigned char* pixels, size_t count) {
    size_t i = 0;
#ifdef __SSE2__
    // Four pixels at a time, in 16-bit lanes; the alpha bytes are kept as they were.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        unsigned char* p = pixels + i * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i lo = _mm_unpacklo_epi8(v, zero);
        __m128i hi = _mm_unpackhi_epi8(v, zero);
        const __m128i alphaLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF);
        const __m128i alphaHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF);
        lo = _mm_add_epi16(_mm_mullo_epi16(lo, alphaLo), half);
        hi = _mm_add_epi16(_mm_mullo_epi16(hi, alphaHi), half);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        const __m128i scaledPixels = _mm_packus_epi16(lo, hi);
        const __m128i out =
            _mm_or_si128(_mm_andnot_si128(alphaBytes, scaledPixels), _mm_and_si128(alphaBytes, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
#endif
    for (; i < count; ++i) {
        unsigned char* p = pixels + i * 4;
        const unsigned int a = p[3];
        p[0] = scaled(p[0], a);
        p[1] = scaled(p[1], a);
        p[2] = scaled(p[2], a);
    }
}

} // namespace image
} // namespace engine
