// window_scaling: see window_scaling.h.
#include "engine/backend/window_scaling.h"

#include <SDL_pixels.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng::window_scaling {

SDL_Rect fit(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0, 0};
    // The smaller of the two scales, in whole pixels of the window.
    int w = windowWidth, h = static_cast<int>(static_cast<int64_t>(frameHeight) * windowWidth / frameWidth);
    if (h > windowHeight) {
        h = windowHeight;
        w = static_cast<int>(static_cast<int64_t>(frameWidth) * windowHeight / frameHeight);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

bool canShowIn(const SDL_Surface& window) {
    const SDL_PixelFormat& f = *window.format;
    return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000u && f.Gmask == 0x0000FF00u && f.Bmask == 0x000000FFu;
}

namespace {

// One axis of the mapping: for each window pixel along it, the two frame
// pixels it lies between and the weight of the second (0 to 256), sampled at
// pixel centres.
struct Taps {
    std::vector<int> first, second;
    std::vector<uint32_t> weight;
};

Taps taps(int windowFrom, int windowTo, int fitStart, int fitLength, int frameLength) {
    Taps t;
    const size_t n = static_cast<size_t>(std::max(windowTo - windowFrom, 0));
    t.first.resize(n);
    t.second.resize(n);
    t.weight.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int64_t offset = windowFrom + static_cast<int64_t>(i) - fitStart;
        // (offset + 1/2) * frame / fit - 1/2, in 1/256ths of a frame pixel.
        int64_t at = ((2 * offset + 1) * frameLength * 256) / (2 * static_cast<int64_t>(fitLength)) - 128;
        at = std::clamp<int64_t>(at, 0, static_cast<int64_t>(frameLength - 1) * 256);
        t.first[i] = static_cast<int>(at >> 8);
        t.second[i] = std::min(t.first[i] + 1, frameLength - 1);
        t.weight[i] = static_cast<uint32_t>(at & 0xFF);
    }
    return t;
}

// The window pixels along one axis whose taps may fall in [from, to) of the frame.
void windowSpan(int from, int to, int fitStart, int fitLength, int frameLength, int& outFrom, int& outTo) {
    const int64_t a = static_cast<int64_t>(from) * fitLength / frameLength - 1;
    const int64_t b = (static_cast<int64_t>(to) * fitLength + frameLength - 1) / frameLength + 1;
    outFrom = fitStart + static_cast<int>(std::max<int64_t>(a, 0));
    outTo = fitStart + static_cast<int>(std::min<int64_t>(b, fitLength));
}

uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8;
    const uint32_t g = ((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8;
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

SDL_Rect show(const SDL_Surface& frame, SDL_Surface& window, const SDL_Rect& fit, const SDL_Rect& part) {
    SDL_Rect whole{0, 0, frame.w, frame.h}, on;
    if (fit.w <= 0 || fit.h <= 0 || !SDL_IntersectRect(&part, &whole, &on)) return {0, 0, 0, 0};
    SDL_Rect out;
    if (fit.w == frame.w && fit.h == frame.h) {
        out = {fit.x + on.x, fit.y + on.y, on.w, on.h};
    } else {
        int x0, x1, y0, y1;
        windowSpan(on.x, on.x + on.w, fit.x, fit.w, frame.w, x0, x1);
        windowSpan(on.y, on.y + on.h, fit.y, fit.h, frame.h, y0, y1);
        out = {x0, y0, x1 - x0, y1 - y0};
    }
    SDL_Rect windowBounds{0, 0, window.w, window.h};
    if (!SDL_IntersectRect(&out, &windowBounds, &out)) return {0, 0, 0, 0};
    const bool locked = SDL_MUSTLOCK(&window) && SDL_LockSurface(&window) == 0;
    const auto* src = static_cast<const uint8_t*>(frame.pixels);
    auto* dst = static_cast<uint8_t*>(window.pixels);
    if (fit.w == frame.w && fit.h == frame.h) {
        for (int y = out.y; y < out.y + out.h; ++y)
            std::memcpy(dst + y * window.pitch + out.x * 4, src + (y - fit.y) * frame.pitch + (out.x - fit.x) * 4,
                        static_cast<size_t>(out.w) * 4);
    } else {
        const Taps across = taps(out.x, out.x + out.w, fit.x, fit.w, frame.w);
        const Taps down = taps(out.y, out.y + out.h, fit.y, fit.h, frame.h);
        for (size_t j = 0; j < down.first.size(); ++j) {
            const auto* upper = reinterpret_cast<const uint32_t*>(src + down.first[j] * frame.pitch);
            const auto* lower = reinterpret_cast<const uint32_t*>(src + down.second[j] * frame.pitch);
            auto* row = reinterpret_cast<uint32_t*>(dst + (out.y + static_cast<int>(j)) * window.pitch) + out.x;
            for (size_t i = 0; i < across.first.size(); ++i) {
                const int a = across.first[i], b = across.second[i];
                const uint32_t w = across.weight[i];
                row[i] = 0xFF000000u | mix(mix(upper[a], upper[b], w), mix(lower[a], lower[b], w), down.weight[j]);
            }
        }
    }
    if (locked) SDL_UnlockSurface(&window);
    return out;
}

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

SDL_Point toFrame(const SDL_Rect& fit, int frameWidth, int frameHeight, int x, int y) {
    if (fit.w <= 0 || fit.h <= 0) return {0, 0};
    return {static_cast<int>(floorDiv(static_cast<int64_t>(x - fit.x) * frameWidth, fit.w)),
            static_cast<int>(floorDiv(static_cast<int64_t>(y - fit.y) * frameHeight, fit.h))};
}

}  // namespace eng::window_scaling
