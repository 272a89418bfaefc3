// The software-drawn frame shown in a window: where it lands, the frame pixel
// under the mouse, parts shown one after another coming out as the whole
// frame shown at once, and every window pixel the plain bilinear mix of the
// frame pixels around its sample.
#include "engine/backend/window_scaling.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace eng {
namespace {

struct FitCase {
    const char* window;
    int frameW, frameH, windowW, windowH;
    SDL_Rect expected;
};

TEST(WindowScaling, FitsTheFrameLargestInItsShapeAndCentred) {
    const FitCase cases[] = {
        {"the frame's own size", 450, 1029, 450, 1029, {0, 0, 450, 1029}},
        {"shrunk on a short screen", 450, 1029, 325, 744, {0, 0, 325, 743}},
        {"widened by the player: bars beside", 450, 1029, 900, 1029, {225, 0, 450, 1029}},
        {"made tall: bars above and below", 450, 1029, 450, 1400, {0, 185, 450, 1029}},
        {"no window", 450, 1029, 0, 0, {0, 0, 0, 0}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.window);
        const SDL_Rect fit = window_scaling::fit(c.frameW, c.frameH, c.windowW, c.windowH);
        EXPECT_TRUE(SDL_RectEquals(&fit, &c.expected)) << fit.x << " " << fit.y << " " << fit.w << " " << fit.h;
    }
}

TEST(WindowScaling, TheMouseLandsOnTheFramePixelUnderIt) {
    const SDL_Rect fit{100, 0, 225, 500};  // a 450 x 1000 frame at half size, a bar on the left
    const struct {
        int x, y, frameX, frameY;
    } cases[] = {{100, 0, 0, 0}, {324, 499, 448, 998}, {212, 250, 224, 500}, {99, 10, -2, 20}, {330, 0, 460, 0}};
    for (const auto& c : cases) {
        const SDL_Point p = window_scaling::toFrame(fit, 450, 1000, c.x, c.y);
        EXPECT_EQ(p.x, c.frameX) << c.x;
        EXPECT_EQ(p.y, c.frameY) << c.y;
    }
}

SDL_Surface* surface(int w, int h, uint32_t format) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format); }

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(WindowScaling, PartsShownApartComeOutAsTheWholeFrameShownAtOnce) {
    std::mt19937 random(7);
    struct Size {
        int windowW, windowH;
    };
    // Shrunk, enlarged, at its own size, with bars.
    for (const Size s : {Size{97, 211}, Size{260, 300}, Size{120, 233}, Size{140, 233}}) {
        SCOPED_TRACE(s.windowW);
        SDL_Surface* frame = surface(120, 233, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* before = surface(120, 233, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<uint32_t*>(frame->pixels);
        for (int i = 0; i < frame->w * frame->h; ++i) px[i] = static_cast<uint32_t>(random());
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(frame, nullptr, before, nullptr);
        SDL_Surface* parts = surface(s.windowW, s.windowH, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* whole = surface(s.windowW, s.windowH, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(window_scaling::canShowIn(*parts));
        window_scaling::Scaler scaler;
        const SDL_Rect fit = window_scaling::fit(frame->w, frame->h, s.windowW, s.windowH);
        const SDL_Rect all{0, 0, frame->w, frame->h};
        // The frame as it was, then changes in a few rectangles, each shown alone.
        scaler.show(*before, *parts, fit, all);
        const SDL_Rect changed[] = {
            {0, 0, 1, 1}, {5, 7, 30, 9}, {100, 200, 20, 33}, {40, 100, 3, 60}, {119, 0, 1, 233}};
        for (const SDL_Rect& r : changed)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) px[y * frame->pitch / 4 + x] = static_cast<uint32_t>(random());
        for (const SDL_Rect& r : changed) {
            const SDL_Rect shown = scaler.show(*frame, *parts, fit, r);
            EXPECT_TRUE(shown.x >= fit.x && shown.y >= fit.y && shown.x + shown.w <= fit.x + fit.w &&
                        shown.y + shown.h <= fit.y + fit.h);
        }
        window_scaling::Scaler().show(*frame, *whole, fit, all);
        EXPECT_TRUE(samePixels(parts, whole));
        for (SDL_Surface* f : {frame, before, parts, whole}) SDL_FreeSurface(f);
    }
}

// The window pixel at (x, y) worked out alone, as the scaling is defined: the
// sample of its centre on each axis in 256ths of a frame pixel, the two frame
// pixels around it mixed across, channel by channel rounded down, then the
// two rows' mixes mixed down. (The window's fourth byte is unused.)
uint32_t expectedPixel(const SDL_Surface& frame, const SDL_Rect& fit, int x, int y) {
    auto sample = [](int64_t offset, int fitLength, int frameLength, int& first, int& second, uint32_t& weight) {
        int64_t at = ((2 * offset + 1) * frameLength * 256) / (2 * static_cast<int64_t>(fitLength)) - 128;
        at = std::clamp<int64_t>(at, 0, static_cast<int64_t>(frameLength - 1) * 256);
        first = static_cast<int>(at >> 8);
        second = std::min(first + 1, frameLength - 1);
        weight = static_cast<uint32_t>(at & 0xFF);
    };
    auto mix = [](uint32_t a, uint32_t b, uint32_t w) {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= ((((a >> (8 * c)) & 0xFF) * (256 - w) + ((b >> (8 * c)) & 0xFF) * w) >> 8) << (8 * c);
        return out;
    };
    int left, right, top, bottom;
    uint32_t across, down;
    sample(x - fit.x, fit.w, frame.w, left, right, across);
    sample(y - fit.y, fit.h, frame.h, top, bottom, down);
    auto at = [&](int px, int py) { return static_cast<const uint32_t*>(frame.pixels)[py * frame.pitch / 4 + px]; };
    return mix(mix(at(left, top), at(right, top), across), mix(at(left, bottom), at(right, bottom), across), down);
}

TEST(WindowScaling, EveryWindowPixelShownIsTheMixOfTheFramePixelsAroundIt) {
    std::mt19937 random(11);
    struct Case {
        const char* what;
        int frameW, frameH, windowW, windowH;
    };
    const Case cases[] = {
        {"the window's usual shrink", 450, 1029, 325, 744},
        {"odd sizes, shrunk", 121, 233, 67, 161},
        {"shrunk to less than half", 121, 233, 40, 77},
        {"enlarged", 37, 53, 150, 203},
        {"shrunk, bars beside, a width not a multiple of four", 120, 233, 173, 201},
        {"its own size, bars beside", 120, 233, 173, 233},
        {"bars above and below", 120, 233, 97, 400},
        {"a frame one pixel wide", 1, 40, 9, 60},
        {"a frame two pixels wide", 2, 17, 30, 40},
    };
    // One scaler for every case, as one window is resized and shown again;
    // with the processor's widest instructions and with SSE2 alone.
    window_scaling::Scaler widest(true), sse2(false);
    for (window_scaling::Scaler* scaler : {&widest, &sse2})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(scaler == &widest ? "widest instructions" : "SSE2");
            SDL_Surface* frame = surface(c.frameW, c.frameH, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* window = surface(c.windowW, c.windowH, SDL_PIXELFORMAT_RGB888);
            auto* px = static_cast<uint32_t*>(frame->pixels);
            for (int i = 0; i < frame->h * frame->pitch / 4; ++i) px[i] = static_cast<uint32_t>(random());
            const SDL_Rect fit = window_scaling::fit(c.frameW, c.frameH, c.windowW, c.windowH);
            // The whole frame, then parts at odd places: a pixel, the corners and
            // edges, thin strips, a part reaching past the frame.
            std::vector<SDL_Rect> parts{{0, 0, c.frameW, c.frameH},
                                        {c.frameW - 1, c.frameH - 1, 1, 1},
                                        {0, c.frameH / 2, c.frameW, 1},
                                        {c.frameW / 3, 0, 1, c.frameH},
                                        {c.frameW / 2, c.frameH / 3, c.frameW, c.frameH}};
            for (int n = 0; n < 20; ++n) {
                const int x = static_cast<int>(random() % static_cast<unsigned>(c.frameW));
                const int y = static_cast<int>(random() % static_cast<unsigned>(c.frameH));
                parts.push_back({x, y, 1 + static_cast<int>(random() % static_cast<unsigned>(c.frameW - x)),
                                 1 + static_cast<int>(random() % static_cast<unsigned>(c.frameH - y))});
            }
            for (const SDL_Rect& part : parts) {
                SDL_FillRect(window, nullptr, 0x123456);
                const SDL_Rect shown = scaler->show(*frame, *window, fit, part);
                ASSERT_GT(shown.w * shown.h, 0);
                int wrong = 0;
                for (int y = 0; y < window->h; ++y)
                    for (int x = 0; x < window->w; ++x) {
                        const SDL_Point p{x, y};
                        const uint32_t got =
                            static_cast<const uint32_t*>(window->pixels)[y * window->pitch / 4 + x] & 0xFFFFFFu;
                        const uint32_t want =
                            SDL_PointInRect(&p, &shown) ? expectedPixel(*frame, fit, x, y) : 0x123456u;
                        wrong += got != want;
                    }
                EXPECT_EQ(wrong, 0) << "part " << part.x << "," << part.y << " " << part.w << "x" << part.h;
            }
            SDL_FreeSurface(frame);
            SDL_FreeSurface(window);
        }
}

TEST(WindowScaling, APartOffTheFrameShowsNothing) {
    SDL_Surface* frame = surface(10, 10, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* window = surface(20, 20, SDL_PIXELFORMAT_RGB888);
    const SDL_Rect shown = window_scaling::Scaler().show(*frame, *window, {0, 0, 20, 20}, {30, 0, 5, 5});
    EXPECT_EQ(shown.w * shown.h, 0);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(window);
}

}  // namespace
}  // namespace eng
