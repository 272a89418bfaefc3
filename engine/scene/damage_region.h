// The pixels of a frame that changed, as a few rectangles: every rectangle
// added is merged with those it overlaps or touches, and beyond a handful the
// two whose union wastes least are merged, so that redrawing them stays
// cheaper than searching them.
//
//   DamageRegion damage;
//   damage.add({10, 10, 40, 20});
//   for (const SDL_Rect& r : damage.rects()) redraw(r);
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

namespace eng {

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 8;

    // Empty rectangles are ignored.
    void add(const SDL_Rect& rect);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    // No two overlap.
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    int64_t area() const;

private:
    std::vector<SDL_Rect> rects_;
};

}  // namespace eng
