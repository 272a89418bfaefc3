// Renderer: a frame in which a list scrolled (see renderer.h).
//
// A list scrolled moves every draw under its clip, and compared draw for draw
// the whole list is damage. When the draws under one clip moved by the same
// whole pixels since the last frame, the target's pixels within the clip are
// moved by as much instead, and only what the move cannot bring is drawn
// again: the strip it uncovers, the draws that changed otherwise, and around
// whatever did not move with the list but lies under or over it (a picture
// behind it, a header's shadow), unless it is one colour over all of the
// clip. Draws SDL would stretch otherwise at their new cut by the clip, and
// draws whose truncated pixel rectangle does not move by exactly the offset,
// are drawn again too. The frame comes out pixel for pixel as a whole redraw.
#include "engine/scene/renderer.h"

#include "engine/scene/pixel_rects.h"
#include "engine/scene/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace eng {

using pixel_rects::around;
using pixel_rects::inside;
using pixel_rects::overlaps;
using pixel_rects::reach;
using pixel_rects::sameRect;
using pixel_rects::truncated;

namespace {

SDL_Rect movedBy(SDL_Rect r, SDL_Point by) {
    r.x += by.x;
    r.y += by.y;
    return r;
}

}  // namespace

bool Renderer::samePixels(const Command& a, const Command& b) {
    // SDL's mirrored copy may place by the unrounded rectangle.
    if (a.flipX || a.flipY || b.flipX || b.flipY) return sameDraw(a, b);
    return a.serial == b.serial && sameRect(a.source, b.source) && sameRect(truncated(a.dest), truncated(b.dest)) &&
           a.color == b.color && a.clipped == b.clipped && (!a.clipped || sameRect(a.clip, b.clip));
}

bool Renderer::findScrollMove(const SDL_Rect& bounds, bool partial, ScrollMove& move) {
    move = {};
    if (!targetKeepsLastFrame(bounds)) return false;
    SDL_Rect clip{};
    SDL_Point by{};
    if (!findScrollOffset(clip, by)) return false;
    const DamageRegion alone = damage_;
    SDL_Rect area{};
    if (findDamageAfterMove(bounds, clip, by, area)) {
        // Moving a pixel costs less than half of drawing it again from the bottom.
        const int64_t moved = static_cast<int64_t>(area.w) * area.h;
        if (!partial || damage_.area() + moved / 2 < alone.area()) {
            move = {area, by};
            return true;
        }
    }
    damage_ = alone;
    return false;
}

bool Renderer::findScrollOffset(SDL_Rect& clip, SDL_Point& by) const {
    const size_t now = commands_.size(), before = lastCommands_.size();
    size_t head = 0, tail = 0;
    while (head < now && head < before && sameDraw(commands_[head], lastCommands_[head])) ++head;
    while (tail < now - head && tail < before - head &&
           sameDraw(commands_[now - 1 - tail], lastCommands_[before - 1 - tail]))
        ++tail;
    // A few of the differing draws under a clip, spread over them, vote for
    // the offsets at which the last frame drew each: a glyph or a row's
    // background drawn in many places splits its vote among them, a row's
    // own picture gives its whole vote to the right one.
    struct Vote {
        SDL_Rect clip;
        SDL_Point by;
        double weight;
    };
    std::vector<Vote> votes;
    std::vector<SDL_Point> offsets;
    constexpr size_t kVoters = 32;
    const size_t stride = std::max<size_t>(1, (now - tail - head) / kVoters);
    for (size_t j = head; j < now - tail; j += stride) {
        const Command& n = commands_[j];
        if (!n.clipped || n.flipX || n.flipY) continue;
        const SDL_Rect to = truncated(n.dest);
        offsets.clear();
        for (size_t i = head; i < before - tail; ++i) {
            const Command& o = lastCommands_[i];
            if (o.serial != n.serial || !o.clipped || o.flipX || o.flipY || o.color != n.color ||
                !sameRect(o.clip, n.clip) || !sameRect(o.source, n.source))
                continue;
            const SDL_Rect from = truncated(o.dest);
            const SDL_Point offset{to.x - from.x, to.y - from.y};
            if (from.w == to.w && from.h == to.h && (offset.x != 0 || offset.y != 0)) offsets.push_back(offset);
        }
        for (const SDL_Point& offset : offsets) {
            auto same = [&](const Vote& v) {
                return v.by.x == offset.x && v.by.y == offset.y && sameRect(v.clip, n.clip);
            };
            const double weight = 1.0 / static_cast<double>(offsets.size());
            auto found = std::find_if(votes.begin(), votes.end(), same);
            if (found == votes.end())
                votes.push_back({n.clip, offset, weight});
            else
                found->weight += weight;
        }
    }
    if (votes.empty()) return false;
    const Vote& best =
        *std::max_element(votes.begin(), votes.end(), [](const Vote& a, const Vote& b) { return a.weight < b.weight; });
    clip = best.clip;
    by = best.by;
    return true;
}

bool Renderer::findDamageAfterMove(const SDL_Rect& bounds, const SDL_Rect& clip, SDL_Point by, SDL_Rect& area) {
    damage_.clear();
    SDL_Rect view{};
    if (!SDL_IntersectRect(&clip, &bounds, &view)) return false;
    const SDL_Rect shifted = movedBy(view, by);
    if (!SDL_IntersectRect(&view, &shifted, &area)) return false;
    const int64_t half = static_cast<int64_t>(bounds.w) * bounds.h / 2;
    // What the move uncovers still holds what was there.
    if (by.y > 0) damage_.add({view.x, view.y, view.w, by.y});
    if (by.y < 0) damage_.add({view.x, view.y + view.h + by.y, view.w, -by.y});
    if (by.x > 0) damage_.add({view.x, view.y, by.x, view.h});
    if (by.x < 0) damage_.add({view.x + view.w + by.x, view.y, -by.x, view.h});
    auto addMoved = [&](const SDL_Rect& r) {
        SDL_Rect out{};
        if (SDL_IntersectRect(&r, &area, &out)) damage_.add(out);
    };
    // The last frame as the target holds it once its pixels moved: the draws
    // under the clip moved with them, the others where they were. Those that
    // lie in the view and did not move, and those cut by it that did, are
    // asked of their pictures once matched with this frame's draws: a picture
    // of the last frame alone may be gone.
    enum class Check : uint8_t { None, Cut, Unmoved };
    struct Shown {
        Command command;
        Check check;
        SDL_Rect touched;  // the pixels it touched in the last frame
        SDL_FRect before;  // where it was drawn
    };
    std::vector<Shown> shown;
    shown.reserve(lastCommands_.size());
    for (const Command& o : lastCommands_) {
        const SDL_Rect touched = reach(o.dest, o.clipped, o.clip, bounds.w, bounds.h);
        if (!overlaps(touched, view)) {
            shown.push_back({o, Check::None, touched, o.dest});
            continue;
        }
        if (!o.clipped || !sameRect(o.clip, clip) || o.flipX || o.flipY) {
            shown.push_back({o, Check::Unmoved, touched, o.dest});
            continue;
        }
        Command s = o;
        s.dest.x += static_cast<float>(by.x);
        s.dest.y += static_cast<float>(by.y);
        // Truncation toward zero moves a rectangle across zero by a pixel less.
        if (!sameRect(truncated(s.dest), movedBy(truncated(o.dest), by))) {
            addMoved(movedBy(touched, by));  // its pixels moved, it did not
            continue;
        }
        const SDL_Rect now = reach(s.dest, true, clip, bounds.w, bounds.h);
        if (now.w <= 0 || now.h <= 0) continue;  // moved out of the view
        const bool cut = !inside(around(o.dest), view) || !inside(around(s.dest), view);
        shown.push_back({s, cut ? Check::Cut : Check::None, touched, o.dest});
    }
    if (damage_.area() > half) return false;
    auto touch = [&](const Command& c) { damage_.add(reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h)); };
    auto matched = [&](const Shown& was, const Command& is) {
        if (was.check == Check::Cut) {
            // SDL may stretch a picture otherwise at its new cut.
            Command before = is;
            before.dest = was.before;
            if (drawnAlikeWhenCut(is, bounds) && drawnAlikeWhenCut(before, bounds)) return;
        } else if (was.check == Check::Unmoved) {
            // Right only where it is one colour at a pixel's old place and its new one.
            Command opaque = is;
            if (!is.texture) opaque.color.a = 255;  // a translucent fill blends alike everywhere too
            Color4B colour{};
            SDL_Rect pixels{};
            if (fillsWith(opaque, bounds, colour, pixels) && inside(view, pixels)) return;
        } else {
            return;
        }
        addMoved(was.touched);
        addMoved(movedBy(was.touched, by));
    };
    auto unmatched = [&](const Shown& was) {
        touch(was.command);
        if (was.check == Check::None) return;
        addMoved(was.touched);
        addMoved(movedBy(was.touched, by));
    };
    // A pixel comes out right when the draws touching it are the same in the
    // same order: draws matched in order are kept, the others drawn again
    // where they are and were. Rows leave at one end of a list and come at
    // the other: a draw not matched is looked for a little further on.
    constexpr size_t kLookAhead = 128;
    const size_t before = shown.size(), now = commands_.size();
    size_t i = 0, j = 0;
    while (i < before && j < now) {
        if (samePixels(shown[i].command, commands_[j])) {
            matched(shown[i++], commands_[j++]);
        } else {
            size_t skip = 0;
            bool came = false;
            for (size_t k = 1; k <= kLookAhead && skip == 0; ++k) {
                if (j + k < now && samePixels(shown[i].command, commands_[j + k])) {
                    skip = k;
                    came = true;
                } else if (i + k < before && samePixels(shown[i + k].command, commands_[j])) {
                    skip = k;
                }
            }
            if (skip == 0) {
                unmatched(shown[i++]);
                touch(commands_[j++]);
            } else if (came) {
                while (skip-- > 0) touch(commands_[j++]);
            } else {
                while (skip-- > 0) unmatched(shown[i++]);
            }
        }
        // A picture behind the list: the move saves nothing.
        if (damage_.area() > half) return false;
    }
    while (i < before) unmatched(shown[i++]);
    while (j < now) touch(commands_[j++]);
    widenForCutSensitiveDraws(bounds);
    return damage_.area() <= half;
}

bool Renderer::movePixels(const ScrollMove& move) {
    SDL_Surface* target = softwareTarget_;
    // Earlier draws may still wait in SDL's queue; they go first.
    SDL_RenderFlush(sdl_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    const std::ptrdiff_t pitch = target->pitch, bytes = target->format->BytesPerPixel;
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    const SDL_Rect& to = move.area;
    const auto rowBytes = static_cast<size_t>(to.w * bytes);
    auto moveRow = [&](int y) {
        std::memmove(pixels + y * pitch + to.x * bytes, pixels + (y - move.by.y) * pitch + (to.x - move.by.x) * bytes,
                     rowBytes);
    };
    // Rows moving down are moved from the bottom, so that none is overwritten before it moved.
    if (move.by.y > 0)
        for (int y = to.y + to.h; y-- > to.y;) moveRow(y);
    else
        for (int y = to.y; y < to.y + to.h; ++y) moveRow(y);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

}  // namespace eng
