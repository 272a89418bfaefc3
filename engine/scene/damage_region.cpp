// DamageRegion: see damage_region.h.
#include "engine/scene/damage_region.h"

#include <algorithm>

namespace eng {

namespace {

int64_t areaOf(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Sharing an edge counts: the union of two such rectangles wastes nothing.
bool overlapOrTouch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void DamageRegion::add(const SDL_Rect& rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    SDL_Rect grown = rect;
    // A merged rectangle may reach others it did not before: merge until none is left.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            if (!overlapOrTouch(grown, rects_[i])) continue;
            grown = unionOf(grown, rects_[i]);
            rects_[i] = rects_.back();
            rects_.pop_back();
            merged = true;
            break;
        }
    }
    if (rects_.size() < kMaxRects) {
        rects_.push_back(grown);
        return;
    }
    // Full: this one joins the rectangle whose union with it wastes least,
    // and that union may now reach others.
    size_t best = 0;
    int64_t bestWaste = INT64_MAX;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const int64_t waste = areaOf(unionOf(grown, rects_[i])) - areaOf(grown) - areaOf(rects_[i]);
        if (waste < bestWaste) {
            bestWaste = waste;
            best = i;
        }
    }
    grown = unionOf(grown, rects_[best]);
    rects_[best] = rects_.back();
    rects_.pop_back();
    add(grown);
}

int64_t DamageRegion::area() const {
    int64_t sum = 0;
    for (const SDL_Rect& r : rects_) sum += areaOf(r);
    return sum;
}

}  // namespace eng
