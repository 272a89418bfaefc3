// window_scaling: see window_scaling.h.
#include "engine/backend/window_scaling.h"

#include <SDL_pixels.h>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace eng::window_scaling {

// Tries the full window width first and falls back to the full height when that is too tall. A 450
// by 1000 frame in an 800 by 600 window would need height 1777, so it gets height 600, width 270
// and x = 265. The products are taken in 64 bits so that large sides do not overflow.
SDL_Rect fit(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0, 0};
    // The smaller of the two scales, in whole pixels of the window.
    int w = windowWidth, h = static_cast<int>(static_cast<int64_t>(frameHeight) * windowWidth / frameWidth);
    if (h > windowHeight) {
        h = windowHeight;
        w = static_cast<int>(static_cast<int64_t>(frameWidth) * windowHeight / frameHeight);
    }
    // A very flat or narrow frame can round down to zero: 1000 by 1 in a window 100 wide gives
    // height 0, raised here to 1.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

// The scaling code writes whole 32-bit pixels with blue in the lowest byte, so the window must
// have exactly this layout. The alpha mask is not examined.
bool canShowIn(const SDL_Surface& window) {
    const SDL_PixelFormat& f = *window.format;
    return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000u && f.Gmask == 0x0000FF00u && f.Bmask == 0x000000FFu;
}

namespace {

// Where the centre of the fit's pixel `offset` samples the frame along one
// axis, in 256ths of a frame pixel, on the frame.
int64_t sample(int64_t offset, int fitLength, int frameLength) {
    // (offset + 1/2) * frame / fit - 1/2
    const int64_t at = ((2 * offset + 1) * frameLength * 256) / (2 * static_cast<int64_t>(fitLength)) - 128;
    // Window pixels near the edges have centres beyond the outermost frame pixels' centres. With 2
    // frame pixels over 4 window pixels the samples are -64, 64, 192 and 320, which become 0, 64,
    // 192 and 256.
    return std::clamp<int64_t>(at, 0, static_cast<int64_t>(frameLength - 1) * 256);
}

// The window pixels along one axis whose samples may fall in [from, to) of the frame.
void windowSpan(int from, int to, int fitStart, int fitLength, int frameLength, int& outFrom, int& outTo) {
    // The start is rounded down and moved one pixel back, the end rounded up and moved one on,
    // then both are held inside the fit. Frame pixels 10 to 20 of 100, shown over 50, give window
    // pixels 4 to 11.
    const int64_t a = static_cast<int64_t>(from) * fitLength / frameLength - 1;
    const int64_t b = (static_cast<int64_t>(to) * fitLength + frameLength - 1) / frameLength + 1;
    outFrom = fitStart + static_cast<int>(std::max<int64_t>(a, 0));
    outTo = fitStart + static_cast<int>(std::min<int64_t>(b, fitLength));
}

int16_t channel(uint32_t pixel, int c) { return static_cast<int16_t>((pixel >> (8 * c)) & 0xFFu); }

#ifdef __SSE2__
// Reads eight bytes, the pixel and its right neighbour, so the index must be at most the frame
// width minus 2; prepare() keeps to this for frames at least two pixels wide.
__m128i loadPair(const uint32_t* pixel) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)); }

// Window columns [i, to) of a row scaled across four at a time, as across()
// does two at a time, where the processor has AVX2; returns where it stopped.
__attribute__((target("avx2"))) int acrossByFour(const uint32_t* pixels, const int* left,
                                                 const std::array<int16_t, 32>* weights, int16_t* out, int i, int to) {
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 4 <= to; i += 4) {
        const __m128i a = _mm_unpacklo_epi32(loadPair(pixels + left[i]), loadPair(pixels + left[i + 1]));
        const __m128i b = _mm_unpacklo_epi32(loadPair(pixels + left[i + 2]), loadPair(pixels + left[i + 3]));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
        // Each 128-bit half now holds two columns, with every channel of the left pixel beside the
        // same channel of the right one. The lower half has columns i and i + 1, the upper half i
        // + 2 and i + 3.
        const __m256i pairs = _mm256_unpacklo_epi8(v, _mm256_srli_si256(v, 8));
        // Unpacking to 16 bits takes the low part of each half, so the first product covers
        // columns i and i + 2 and the second i + 1 and i + 3. The weights must be stored in that
        // same order.
        const __m256i even = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights[i].data()));
        const __m256i odd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights[i].data() + 16));
        const __m256i s0 = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(pairs, zero), even), 8);
        const __m256i s1 = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(pairs, zero), odd), 8);
        // Packing also works within each half, which brings the columns back to 0 1 2 3 without a
        // further shuffle.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_packs_epi32(s0, s1));
    }
    return i;
}

// Four window pixels mixed down from two scaled rows, in 16-bit channels.
__attribute__((target("avx2"))) __m256i mixedFour(const int16_t* upper, const int16_t* lower, __m256i upperWeight,
                                                  __m256i lowerWeight) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower));
    // The two weights add up to 256, so a sum is at most 255 * 256 = 65280 and fits 16 unsigned
    // bits. The shift must be the logical one, since sums above 32767 have the top bit set: 200 *
    // 192 + 100 * 64 = 44800, which gives 175.
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(u, upperWeight), _mm256_mullo_epi16(l, lowerWeight)),
                             8);
}

// Window pixels [i, to) of a row mixed down from two scaled rows eight at a
// time, as show() does four at a time, where the processor has AVX2; `row`
// holds pixel i. Returns where it stopped.
__attribute__((target("avx2"))) int downByEight(const int16_t* upper, const int16_t* lower, uint16_t weight,
                                                uint32_t* row, int i, int to) {
    const __m256i lowerWeight = _mm256_set1_epi16(static_cast<int16_t>(weight));
    const __m256i upperWeight = _mm256_set1_epi16(static_cast<int16_t>(256 - weight));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // The scaled rows are indexed from the fit's left edge but the output from the first pixel
    // drawn, so the starting column is kept for the difference.
    for (const int from = i; i + 8 <= to; i += 8) {
        const __m256i first = mixedFour(upper + 4 * i, lower + 4 * i, upperWeight, lowerWeight);
        const __m256i second = mixedFour(upper + 4 * i + 16, lower + 4 * i + 16, upperWeight, lowerWeight);
        // Packing works within each half: pixels 0 1 4 5 | 2 3 6 7, put back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + (i - from)), _mm256_or_si256(packed, opaque));
    }
    return i;
}

#endif

}  // namespace

// Passing false keeps to the narrower loops, which do the same arithmetic and so give the same
// pixels.
Scaler::Scaler(bool widest) {
#ifdef __SSE2__
    __builtin_cpu_init();
    avx2_ = widest && __builtin_cpu_supports("avx2");
#else
    (void)widest;
#endif
}

void Scaler::prepare(int frameWidth, int frameHeight, const SDL_Rect& fit) {
    // The tables depend only on these sizes, so repeated calls with an unchanged fit cost one
    // comparison. Whatever else the tables come to depend on must join this test.
    if (SDL_RectEquals(&fit, &preparedFit_) && frameWidth == preparedWidth_ && frameHeight == preparedHeight_) return;
    preparedFit_ = fit;
    preparedWidth_ = frameWidth;
    preparedHeight_ = frameHeight;
    const auto across = static_cast<size_t>(fit.w), down = static_cast<size_t>(fit.h);
    columns_.left.resize(across);
    columns_.weights.resize(across);
    for (size_t i = 0; i < across; ++i) {
        const int64_t at = sample(static_cast<int64_t>(i), fit.w, frameWidth);
        // The sample splits into a whole pixel and the right neighbour's share in 256ths: 64 means
        // pixel 0 with weight 192 and pixel 1 with weight 64.
        int left = static_cast<int>(at >> 8);
        auto second = static_cast<int16_t>(at & 0xFF);
        // A sample on the last frame pixel has no right neighbour. Taking the pair one further
        // left, with all the weight on its second pixel, gives the same colour and keeps the
        // paired loads inside the row.
        if (left == frameWidth - 1 && left > 0) {
            --left;
            second = 256;
        }
        columns_.left[i] = left;
        const auto first = static_cast<int16_t>(256 - second);
        // One pair of weights for each of the four channels, laid out for the multiply-and-add
        // instruction.
        columns_.weights[i] = {first, second, first, second, first, second, first, second};
    }
    // The weights of each four columns from each, as the AVX2 mixing takes them: columns 0 and 2, then 1 and 3.
    columns_.fours.assign(across, {});
    // An entry is filled for every starting column, not just every fourth, because drawing may
    // begin at any column. The last three stay zero and are not read, as the loop using them needs
    // four columns left.
    for (size_t i = 0; i + 4 <= across; ++i)
        for (size_t k = 0; k < 4; ++k) {
            // For k = 0, 1, 2, 3 this picks columns i, i + 2, i + 1 and i + 3.
            const size_t column = i + (k % 2) * 2 + k / 2;
            std::copy(columns_.weights[column].begin(), columns_.weights[column].end(),
                      columns_.fours[i].begin() + 8 * k);
        }
    rows_.upper.resize(down);
    rows_.lower.resize(down);
    rows_.weight.resize(down);
    for (size_t j = 0; j < down; ++j) {
        const int64_t at = sample(static_cast<int64_t>(j), fit.h, frameHeight);
        rows_.upper[j] = static_cast<int>(at >> 8);
        // The bottom row is paired with itself. Rows are loaded one by one, so they need no shift
        // like the one for the last column.
        rows_.lower[j] = std::min(rows_.upper[j] + 1, frameHeight - 1);
        rows_.weight[j] = static_cast<uint16_t>(at & 0xFF);
    }
    for (std::vector<int16_t>& row : scaled_) row.resize(across * 4);
}

// Returns a frame row scaled to the window's width, from one of two buffers if it is already
// there. Otherwise it overwrites the buffer that does not hold `keep`, the row needed alongside
// it. Going from rows 4 and 5 to rows 5 and 6 thus reuses 5 and replaces 4. Only columns [from,
// to) are filled, so a buffered row is good only for calls with the same span.
const int16_t* Scaler::across(const SDL_Surface& frame, int row, int from, int to, int keep) {
    if (scaledRow_[0] == row) return scaled_[0].data();
    if (scaledRow_[1] == row) return scaled_[1].data();
    const size_t slot = scaledRow_[0] == keep ? 1 : 0;
    scaledRow_[slot] = row;
    int16_t* out = scaled_[slot].data();
    const auto* pixels =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame.pixels) + row * frame.pitch);
    int i = from;
#ifdef __SSE2__
    // Two window pixels at a time: each one's pair of frame pixels, channel
    // by channel side by side, multiplied by its weights and summed (madd).
    if (frame.w >= 2 && avx2_) i = acrossByFour(pixels, columns_.left.data(), columns_.fours.data(), out, i, to);
    // A frame one pixel wide has no pair to load and is left wholly to the plain loop below.
    if (frame.w >= 2) {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 2 <= to; i += 2) {
            const __m128i a =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + columns_.left[static_cast<size_t>(i)]));
            const __m128i b =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + columns_.left[static_cast<size_t>(i) + 1]));
            const __m128i lefts = _mm_unpacklo_epi32(a, b);  // a's pair's first, b's first, a's second, b's second
            // The low half now holds the channel pairs of column i, the high half those of column
            // i + 1.
            const __m128i pairs = _mm_unpacklo_epi8(lefts, _mm_srli_si128(lefts, 8));
            const __m128i wa =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns_.weights[static_cast<size_t>(i)].data()));
            const __m128i wb =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns_.weights[static_cast<size_t>(i) + 1].data()));
            const __m128i sa = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(pairs, zero), wa), 8);
            const __m128i sb = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(pairs, zero), wb), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packs_epi32(sa, sb));
        }
    }
#endif
    for (; i < to; ++i) {
        const auto column = static_cast<size_t>(i);
        const int left = columns_.left[column];
        // The limit matters for a frame one pixel wide, where the pixel is its own neighbour.
        const uint32_t first = pixels[left], second = pixels[std::min(left + 1, frame.w - 1)];
        const std::array<int16_t, 8>& w = columns_.weights[column];
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = static_cast<int16_t>((channel(first, c) * w[0] + channel(second, c) * w[1]) >> 8);
    }
    return out;
}

// Redraws what `part`, given in frame pixels, covers in the window and returns the window
// rectangle written, empty when there is nothing to draw. Sizes that match are copied directly;
// otherwise each window row is mixed from two frame rows that across() has already scaled
// sideways.
SDL_Rect Scaler::show(const SDL_Surface& frame, SDL_Surface& window, const SDL_Rect& fit, const SDL_Rect& part) {
    SDL_Rect whole{0, 0, frame.w, frame.h}, on;
    if (fit.w <= 0 || fit.h <= 0 || !SDL_IntersectRect(&part, &whole, &on)) return {0, 0, 0, 0};
    const bool ownSize = fit.w == frame.w && fit.h == frame.h;
    SDL_Rect out;
    if (ownSize) {
        out = {fit.x + on.x, fit.y + on.y, on.w, on.h};
    } else {
        int x0, x1, y0, y1;
        windowSpan(on.x, on.x + on.w, fit.x, fit.w, frame.w, x0, x1);
        windowSpan(on.y, on.y + on.h, fit.y, fit.h, frame.h, y0, y1);
        out = {x0, y0, x1 - x0, y1 - y0};
    }
    SDL_Rect windowBounds{0, 0, window.w, window.h};
    // Clipping to the window comes before any pixel is addressed, so a fit that reaches past the
    // window's edges is cut off there.
    if (!SDL_IntersectRect(&out, &windowBounds, &out)) return {0, 0, 0, 0};
    const bool locked = SDL_MUSTLOCK(&window) && SDL_LockSurface(&window) == 0;
    const auto* src = static_cast<const uint8_t*>(frame.pixels);
    auto* dst = static_cast<uint8_t*>(window.pixels);
    // The direct copy carries the frame's fourth byte over as it is, whereas the scaled path sets
    // it to 0xFF.
    if (ownSize) {
        for (int y = out.y; y < out.y + out.h; ++y)
            std::memcpy(dst + y * window.pitch + out.x * 4, src + (y - fit.y) * frame.pitch + (out.x - fit.x) * 4,
                        static_cast<size_t>(out.w) * 4);
    } else {
        prepare(frame.w, frame.h, fit);
        // The frame's pixels and the span of columns may differ from the last call, so rows
        // buffered then must not be taken for current ones.
        scaledRow_ = {-1, -1};
        // Window columns and rows counted from the fit's corner.
        const int from = out.x - fit.x, to = from + out.w;
        for (int y = out.y; y < out.y + out.h; ++y) {
            const auto j = static_cast<size_t>(y - fit.y);
            // Each call names the other row as the one to keep; without that the second could
            // overwrite the buffer `upper` points to.
            const int16_t* upper = across(frame, rows_.upper[j], from, to, rows_.lower[j]);
            const int16_t* lower = across(frame, rows_.lower[j], from, to, rows_.upper[j]);
            const uint16_t weight = rows_.weight[j];
            auto* row = reinterpret_cast<uint32_t*>(dst + y * window.pitch) + out.x;
            int i = from;
#ifdef __SSE2__
            // Each loop goes on from the column where the wider one before it stopped, so the last
            // few pixels fall to the plain loop.
            if (avx2_) i = downByEight(upper, lower, weight, row, i, to);
            // Four window pixels at a time; the channels' sums stay below 2^16.
            const __m128i lowerWeight = _mm_set1_epi16(static_cast<int16_t>(weight));
            const __m128i upperWeight = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
            const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            auto mixed = [&](int at) {
                const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + 4 * at));
                const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + 4 * at));
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(u, upperWeight), _mm_mullo_epi16(l, lowerWeight)),
                                      8);
            };
            for (; i + 4 <= to; i += 4) {
                // Each mixed() yields two pixels in 16-bit channels, and packing joins them into
                // four pixels of 8-bit channels.
                const __m128i four = _mm_or_si128(_mm_packus_epi16(mixed(i), mixed(i + 2)), opaque);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + (i - from)), four);
            }
#endif
            for (; i < to; ++i) {
                uint32_t pixel = 0xFF000000u;
                // Only the three colour channels are mixed; the top byte keeps its starting 0xFF.
                for (int c = 0; c < 3; ++c) {
                    const auto value = static_cast<uint32_t>(static_cast<uint16_t>(upper[4 * i + c]) * (256u - weight) +
                                                             static_cast<uint16_t>(lower[4 * i + c]) * weight);
                    pixel |= (value >> 8) << (8 * c);
                }
                row[i - from] = pixel;
            }
        }
    }
    if (locked) SDL_UnlockSurface(&window);
    return out;
}

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -450 / 900 gives -1
// here and not 0. Points just left of or above the fit would otherwise count as frame pixel 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Points outside the fit are not clamped, so the caller can tell them from the result. With a
// frame 450 wide shown 270 wide from x = 265, x = 264 gives -2, 265 gives 0, 534 gives 448 and 535
// gives 450, which is past the last pixel. An empty fit gives 0, 0.
SDL_Point toFrame(const SDL_Rect& fit, int frameWidth, int frameHeight, int x, int y) {
    if (fit.w <= 0 || fit.h <= 0) return {0, 0};
    return {static_cast<int>(floorDiv(static_cast<int64_t>(x - fit.x) * frameWidth, fit.w)),
            static_cast<int>(floorDiv(static_cast<int64_t>(y - fit.y) * frameHeight, fit.h))};
}

}  // namespace eng::window_scaling
