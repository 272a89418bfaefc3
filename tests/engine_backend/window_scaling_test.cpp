// The software-drawn frame shown in a window: where it lands, the frame pixel
// under the mouse, and parts shown one after another coming out as the whole
// frame shown at once.
#include "engine/backend/window_scaling.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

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
        const SDL_Rect fit = window_scaling::fit(frame->w, frame->h, s.windowW, s.windowH);
        const SDL_Rect all{0, 0, frame->w, frame->h};
        // The frame as it was, then changes in a few rectangles, each shown alone.
        window_scaling::show(*before, *parts, fit, all);
        const SDL_Rect changed[] = {
            {0, 0, 1, 1}, {5, 7, 30, 9}, {100, 200, 20, 33}, {40, 100, 3, 60}, {119, 0, 1, 233}};
        for (const SDL_Rect& r : changed)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) px[y * frame->pitch / 4 + x] = static_cast<uint32_t>(random());
        for (const SDL_Rect& r : changed) {
            const SDL_Rect shown = window_scaling::show(*frame, *parts, fit, r);
            EXPECT_TRUE(shown.x >= fit.x && shown.y >= fit.y && shown.x + shown.w <= fit.x + fit.w &&
                        shown.y + shown.h <= fit.y + fit.h);
        }
        window_scaling::show(*frame, *whole, fit, all);
        EXPECT_TRUE(samePixels(parts, whole));
        for (SDL_Surface* f : {frame, before, parts, whole}) SDL_FreeSurface(f);
    }
}

TEST(WindowScaling, APartOffTheFrameShowsNothing) {
    SDL_Surface* frame = surface(10, 10, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* window = surface(20, 20, SDL_PIXELFORMAT_RGB888);
    const SDL_Rect shown = window_scaling::show(*frame, *window, {0, 0, 20, 20}, {30, 0, 5, 5});
    EXPECT_EQ(shown.w * shown.h, 0);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(window);
}

}  // namespace
}  // namespace eng
