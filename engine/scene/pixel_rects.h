// Whole-pixel rectangles of a frame as SDL's software renderer forms them,
// shared by the renderer's frame logic: where a draw may touch, where it
// lands, and how two rectangles lie.
#pragma once

#include <SDL_rect.h>

#include <algorithm>
#include <cmath>

namespace eng::pixel_rects {

// Whole pixels around the draw's rectangle, wherever they lie.
inline SDL_Rect around(const SDL_FRect& d) {
    const int x0 = static_cast<int>(std::floor(d.x)), y0 = static_cast<int>(std::floor(d.y));
    const int x1 = static_cast<int>(std::ceil(d.x + d.w)), y1 = static_cast<int>(std::ceil(d.y + d.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels a draw may touch, whole pixels around its rectangle, within the
// target and its clip; empty when it touches none.
inline SDL_Rect reach(const SDL_FRect& d, bool clipped, const SDL_Rect& clip, int width, int height) {
    SDL_Rect area = around(d), bounds{0, 0, width, height}, out{};
    if (!SDL_IntersectRect(&area, &bounds, &out)) return {};
    if (clipped && !SDL_IntersectRect(&out, &clip, &out)) return {};
    return out;
}

// The pixels a draw surely covers: SDL truncates the rectangle to whole
// pixels (x, y, w and h each), so this is what both a truncated and a rounded
// rectangle hold; empty when it holds none.
inline SDL_Rect surelyCovered(const SDL_FRect& d) {
    const int x0 = static_cast<int>(std::ceil(d.x)), y0 = static_cast<int>(std::ceil(d.y));
    const int x1 = std::min(static_cast<int>(std::floor(d.x + d.w)), static_cast<int>(d.x) + static_cast<int>(d.w));
    const int y1 = std::min(static_cast<int>(std::floor(d.y + d.h)), static_cast<int>(d.y) + static_cast<int>(d.h));
    return x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{};
}

inline bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return SDL_RectEquals(&a, &b) == SDL_TRUE; }

inline bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) { return SDL_HasIntersection(&a, &b) == SDL_TRUE; }

// The destination as SDL's software renderer takes it: each of x, y, w, h truncated.
inline SDL_Rect truncated(const SDL_FRect& d) {
    return {static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
}

}  // namespace eng::pixel_rects
