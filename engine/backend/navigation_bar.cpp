/*
 * Places, hit-tests and paints the strip with the Back button below the game's frame. The
 * constructor fixes width, top and height once, and the hit tests and draw() read the same three
 * values, so what is clicked matches what is seen. The pressed state is set from outside and only
 * changes how the next draw() looks.
 */
#include "engine/backend/navigation_bar.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr SDL_Color kStrip{16, 16, 18, 255};
constexpr SDL_Color kGlyph{222, 222, 226, 255};
constexpr SDL_Color kPressedHalo{70, 70, 76, 255};

}  // namespace

// A 640 wide frame gives 85.33, so 85 pixels; below 180 the minimum of 24 takes over.
int NavigationBar::heightFor(int frameWidth) {
    return std::max(24, static_cast<int>(std::lround(frameWidth * 48.0 / 360)));
}

NavigationBar::NavigationBar(int frameWidth, int frameHeight)
    : width_(frameWidth), top_(frameHeight), height_(heightFor(frameWidth)) {}

// The button is as wide as two bar heights, centred: room for an imprecise click.
bool NavigationBar::backButtonHolds(int x, int y) const { return holds(x, y) && std::abs(x - width_ / 2) <= height_; }

void NavigationBar::draw(SDL_Renderer* sdl) const {
    SDL_Rect oldClip{};
    // Whether clipping was on is kept apart from the rectangle, so that the end can switch it off
    // again rather than set an empty one.
    const bool clipped = SDL_RenderIsClipEnabled(sdl);
    if (clipped) SDL_RenderGetClipRect(sdl, &oldClip);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(sdl, &r, &g, &b, &a);
    SDL_BlendMode blend;
    SDL_GetRenderDrawBlendMode(sdl, &blend);

    // A clip left by the game's drawing could cut the strip away.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, kStrip.r, kStrip.g, kStrip.b, kStrip.a);
    const SDL_Rect strip{0, top_, width_, height_};
    SDL_RenderFillRect(sdl, &strip);

    const float height = static_cast<float>(height_);
    const float cx = static_cast<float>(width_) / 2.0f, cy = static_cast<float>(top_) + height / 2.0f,
                side = height * 0.36f;
    if (backPressed_) {
        // Painted between strip and triangle so that the glyph stays on top. With a bar 85 high it
        // is about 119 wide and 64 high, narrower than the area that takes the click.
        SDL_SetRenderDrawColor(sdl, kPressedHalo.r, kPressedHalo.g, kPressedHalo.b, kPressedHalo.a);
        const SDL_Rect halo{static_cast<int>(cx - height * 0.7f), top_ + height_ / 8, static_cast<int>(height * 1.4f),
                            height_ - height_ / 4};
        SDL_RenderFillRect(sdl, &halo);
    }
    // Android's back glyph: a triangle pointing left, its centre on the button's.
    const SDL_Vertex triangle[3] = {
        {{cx - side * 0.6f, cy}, kGlyph, {0, 0}},
        {{cx + side * 0.5f, cy - side * 0.62f}, kGlyph, {0, 0}},
        {{cx + side * 0.5f, cy + side * 0.62f}, kGlyph, {0, 0}},
    };
    // The triangle takes its colour from its vertices, not from the draw colour set above.
    SDL_RenderGeometry(sdl, nullptr, triangle, 3, nullptr, 0);

    SDL_SetRenderDrawBlendMode(sdl, blend);
    SDL_SetRenderDrawColor(sdl, r, g, b, a);
    SDL_RenderSetClipRect(sdl, clipped ? &oldClip : nullptr);
}

}  // namespace eng
