// Modulated blend for the software renderer: see software_blend.h.
#include "engine/scene/software_blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::software_blend {

namespace {

// floor(x / 255) for 0 <= x <= 255 * 255, without a division.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

inline uint32_t blendPixel(uint32_t s, uint32_t d, Modulation m) {
    uint32_t a = div255((s >> 24) * m.a);
    uint32_t r = div255(div255(((s >> 16) & 0xFF) * m.r) * a);
    uint32_t g = div255(div255(((s >> 8) & 0xFF) * m.g) * a);
    uint32_t b = div255(div255((s & 0xFF) * m.b) * a);
    uint32_t keep = 255 - a;
    return (a + div255(keep * (d >> 24))) << 24 | (r + div255(keep * ((d >> 16) & 0xFF))) << 16 |
           (g + div255(keep * ((d >> 8) & 0xFF))) << 8 | (b + div255(keep * (d & 0xFF)));
}

void blendRowScalar(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    for (int i = 0; i < count; ++i) {
        uint32_t s, d;
        std::memcpy(&s, src + 4 * i, 4);
        std::memcpy(&d, dst + 4 * i, 4);
        d = blendPixel(s, d, m);
        std::memcpy(dst + 4 * i, &d, 4);
    }
}

#if defined(__SSE2__)

// Eight 16-bit lanes hold two pixels, in memory order B, G, R, A.
inline __m128i div255(__m128i x) {
    __m128i t = _mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8));
    return _mm_srli_epi16(t, 8);
}

struct Lanes {
    __m128i modulation;  // b, g, r, a twice
    __m128i alphaLanes;  // 255 in the alpha lanes, 0 elsewhere
};

inline __m128i blendTwo(__m128i s, __m128i d, const Lanes& k) {
    s = div255(_mm_mullo_epi16(s, k.modulation));
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // Premultiply the colour by the alpha; the alpha lanes are multiplied by 255 and stay as they are.
    __m128i factor = _mm_or_si128(_mm_andnot_si128(k.alphaLanes, alpha), k.alphaLanes);
    s = div255(_mm_mullo_epi16(s, factor));
    __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, keep)));
}

// A picture's opaque pixels at full opacity come out as its colour times the
// tint, whatever lies below: alpha 255 * 255 / 255 is 255, leaving none of
// the target.
inline __m128i modulateOpaqueFour(__m128i s, const Lanes& k) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k.modulation)),
                            div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k.modulation)));
}

// Returns how many pixels it did: a multiple of four.
int blendRowWide(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    const Lanes k{_mm_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a), _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255)};
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const bool fullOpacity = m.a == 255;
    int done = 0;
    for (; done + 4 <= count; done += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done));
        const __m128i sAlpha = _mm_and_si128(s, alphaMask);
        // A clear source pixel leaves the target as it is: 0 + d * 255 / 255.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, zero)) == 0xFFFF) continue;
        auto* out = reinterpret_cast<__m128i*>(dst + 4 * done);
        if (fullOpacity && _mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(out, modulateOpaqueFour(s, k));
            continue;
        }
        __m128i d = _mm_loadu_si128(out);
        __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), k);
        __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), k);
        _mm_storeu_si128(out, _mm_packus_epi16(low, high));
    }
    return done;
}

// A white picture (a letter) at full opacity: its colour times the tint is
// the tint and its alpha stays its own, so only the premultiplying by the
// alpha and the target's share are left of blendTwo.
inline __m128i blendWhiteTwo(__m128i s, __m128i d, __m128i tint) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(div255(_mm_mullo_epi16(tint, alpha)), div255(_mm_mullo_epi16(d, keep)));
}

// Returns how many pixels it did: a multiple of four.
int blendWhiteRowWide(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    const __m128i tint = _mm_setr_epi16(m.b, m.g, m.r, 255, m.b, m.g, m.r, 255);
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int done = 0;
    for (; done + 4 <= count; done += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
        auto* out = reinterpret_cast<__m128i*>(dst + 4 * done);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out,
                         _mm_packus_epi16(blendWhiteTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint),
                                          blendWhiteTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint)));
    }
    return done;
}

// Opaque source pixels at full opacity: see modulateOpaqueFour.
int modulateOpaqueRowWide(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    const Lanes k{_mm_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a), {}};
    int done = 0;
    for (; done + 4 <= count; done += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * done),
                         modulateOpaqueFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done)), k));
    return done;
}

#else

int blendRowWide(const uint8_t*, uint8_t*, int, Modulation) { return 0; }
int blendWhiteRowWide(const uint8_t*, uint8_t*, int, Modulation) { return 0; }
int modulateOpaqueRowWide(const uint8_t*, uint8_t*, int, Modulation) { return 0; }

#endif

// SDL's own blend of a picture with an alpha over an ARGB target, bit for
// bit: a clear pixel leaves the target, an opaque one replaces it, others
// mix each channel as (s * a >> 8) + (d * (255 - a) >> 8), the alpha as if
// its own value were 255.
inline uint32_t blendPlainPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t keep = 255 - a;
    auto mix = [&](int shift, uint32_t weight) {
        return ((((s >> shift) & 0xFF) * weight) >> 8) + ((((d >> shift) & 0xFF) * keep) >> 8);
    };
    return mix(24, 255) << 24 | mix(16, a) << 16 | mix(8, a) << 8 | mix(0, a);
}

void blendPlainRowScalar(const uint8_t* src, uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s, d;
        std::memcpy(&s, src + 4 * i, 4);
        std::memcpy(&d, dst + 4 * i, 4);
        d = blendPlainPixel(s, d);
        std::memcpy(dst + 4 * i, &d, 4);
    }
}

#if defined(__SSE2__)

inline __m128i blendPlainTwo(__m128i s, __m128i d) {
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), alphaLanes);
    __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, weight), 8), _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
}

// Returns how many pixels it did: a multiple of four.
int blendPlainRowWide(const uint8_t* src, uint8_t* dst, int count) {
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int done = 0;
    for (; done + 4 <= count; done += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done));
        const __m128i sAlpha = _mm_and_si128(s, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(sAlpha, zero), opaque = _mm_cmpeq_epi32(sAlpha, alphaMask);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        auto* out = reinterpret_cast<__m128i*>(dst + 4 * done);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        __m128i mixed = _mm_packus_epi16(blendPlainTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                         blendPlainTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        mixed = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
        mixed = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
        _mm_storeu_si128(out, mixed);
    }
    return done;
}

#else

int blendPlainRowWide(const uint8_t*, uint8_t*, int) { return 0; }

#endif

// One row of count pixels through the wide code; the last one to three go
// through it too, by way of four-pixel buffers (a clear pixel pads the source,
// leaving the padding of the target as it was), or one by one without it.
template <class Wide, class Scalar>
void blendSpan(const uint8_t* src, uint8_t* dst, int count, Wide wide, [[maybe_unused]] Scalar scalar) {
    const int done = wide(src, dst, count);
    if (done == count) return;
#if defined(__SSE2__)
    uint32_t s[4] = {}, d[4] = {};
    const int rest = count - done;
    for (int i = 0; i < rest; ++i) {
        std::memcpy(&s[i], src + 4 * (done + i), 4);
        std::memcpy(&d[i], dst + 4 * (done + i), 4);
    }
    wide(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<uint8_t*>(d), 4);
    for (int i = 0; i < rest; ++i) std::memcpy(dst + 4 * (done + i), &d[i], 4);
#else
    scalar(src + 4 * done, dst + 4 * done, count - done);
#endif
}

void blendPlainSpan(const uint8_t* src, uint8_t* dst, int count) {
    blendSpan(src, dst, count, blendPlainRowWide, blendPlainRowScalar);
}

void blendModulatedSpan(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    blendSpan(
        src, dst, count, [m](const uint8_t* s, uint8_t* d, int n) { return blendRowWide(s, d, n, m); },
        [m](const uint8_t* s, uint8_t* d, int n) { blendRowScalar(s, d, n, m); });
}

void blendWhiteSpan(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    blendSpan(
        src, dst, count, [m](const uint8_t* s, uint8_t* d, int n) { return blendWhiteRowWide(s, d, n, m); },
        [m](const uint8_t* s, uint8_t* d, int n) { blendRowScalar(s, d, n, m); });
}

void modulateOpaqueSpan(const uint8_t* src, uint8_t* dst, int count, Modulation m) {
    blendSpan(
        src, dst, count, [m](const uint8_t* s, uint8_t* d, int n) { return modulateOpaqueRowWide(s, d, n, m); },
        [m](const uint8_t* s, uint8_t* d, int n) { blendRowScalar(s, d, n, m); });
}

// Each row of the picture's part along its runs: span(kind, src, dst, count).
template <class Span>
void alongRuns(const Picture& picture, uint8_t* dst, int dstPitch, int width, int height, Span span) {
    const uint8_t* src = picture.pixels;
    for (int y = 0; y < height; ++y, src += picture.pitch, dst += dstPitch) {
        const int last = picture.x + width;
        const AlphaRuns::Row runs = picture.runs->row(picture.y + y);
        const AlphaRuns::Run* run = runs.begin();
        while (run->end() <= picture.x) ++run;
        for (int x = picture.x; x < last; ++run) {
            const int end = std::min(run->end(), last);
            span(run->kind(), src + 4 * (x - picture.x), dst + 4 * (x - picture.x), end - x);
            x = end;
        }
    }
}

bool runsFit(const Picture& picture, int width, int height) {
    return picture.runs && picture.x >= 0 && picture.y >= 0 && width > 0 && height > 0 &&
           picture.x + width <= picture.runs->width() && picture.y + height <= picture.runs->height();
}

}  // namespace

void blendPlain(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width, int height) {
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) blendPlainSpan(src, dst, width);
}

void blendModulated(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width, int height,
                    Modulation modulation) {
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) blendModulatedSpan(src, dst, width, modulation);
}

void fill(uint8_t* dst, int dstPitch, int width, int height, uint32_t pixel) {
    for (int y = 0; y < height; ++y, dst += dstPitch) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
        for (; x + 4 <= width; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), four);
#endif
        for (; x < width; ++x) std::memcpy(dst + 4 * x, &pixel, 4);
    }
}

void copy(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width, int height) {
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch)
        std::memcpy(dst, src, static_cast<size_t>(width) * 4);
}

void blendPlain(const Picture& picture, uint8_t* dst, int dstPitch, int width, int height) {
    if (!runsFit(picture, width, height)) {
        blendPlain(picture.pixels, picture.pitch, dst, dstPitch, width, height);
        return;
    }
    alongRuns(picture, dst, dstPitch, width, height, [](AlphaRuns::Kind kind, const uint8_t* s, uint8_t* d, int n) {
        if (kind == AlphaRuns::Kind::OneColour) {
            uint32_t colour;
            std::memcpy(&colour, s, 4);
            fill(d, 0, n, 1, colour);
        } else if (kind == AlphaRuns::Kind::Opaque) {
            std::memcpy(d, s, static_cast<size_t>(n) * 4);
        } else if (kind == AlphaRuns::Kind::Mixed) {
            blendPlainSpan(s, d, n);
        }
    });
}

void blendModulated(const Picture& picture, uint8_t* dst, int dstPitch, int width, int height, Modulation modulation) {
    if (!runsFit(picture, width, height)) {
        blendModulated(picture.pixels, picture.pitch, dst, dstPitch, width, height, modulation);
        return;
    }
    // A letter at full opacity: its opaque pixels are the tint, the rest the tint blended.
    const bool letter = picture.runs->white() && modulation.a == 255;
    const uint32_t tint = 0xFF000000u | static_cast<uint32_t>(modulation.r) << 16 |
                          static_cast<uint32_t>(modulation.g) << 8 | modulation.b;
    alongRuns(picture, dst, dstPitch, width, height, [&](AlphaRuns::Kind kind, const uint8_t* s, uint8_t* d, int n) {
        const bool opaque = kind == AlphaRuns::Kind::Opaque || kind == AlphaRuns::Kind::OneColour;
        if (opaque && letter)
            fill(d, 0, n, 1, tint);
        else if (opaque && modulation.a == 255)
            modulateOpaqueSpan(s, d, n, modulation);
        else if (letter && kind != AlphaRuns::Kind::Clear)
            blendWhiteSpan(s, d, n, modulation);
        else if (kind != AlphaRuns::Kind::Clear)
            blendModulatedSpan(s, d, n, modulation);
    });
}

}  // namespace eng::software_blend
