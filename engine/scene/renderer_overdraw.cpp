// An opaque draw written only where no later opaque pixels replace its own:
// see renderer.h.
//
// Every draw reads and writes the target pixel by pixel, each pixel from
// itself alone, and an opaque pixel drawn replaces whatever lay there. So a
// pixel's last opaque writer alone decides it and what the draws between
// made of it: a draw between that blends over the writer's pixel there has
// its result replaced too.
#include "engine/scene/alpha_runs.h"
#include "engine/scene/pixel_rects.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

using pixel_rects::inside;
using pixel_rects::reach;
using pixel_rects::surelyCovered;
using pixel_rects::truncated;

namespace {

int64_t areaOf(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

// What is left of each rectangle with the cut taken out: the bands above and
// below it, and the parts beside it between them.
void cutOut(std::vector<SDL_Rect>& parts, const SDL_Rect& cut) {
    std::vector<SDL_Rect> left;
    for (const SDL_Rect& r : parts) {
        SDL_Rect common;
        if (!SDL_IntersectRect(&r, &cut, &common)) {
            left.push_back(r);
            continue;
        }
        const int rBottom = r.y + r.h, cBottom = common.y + common.h;
        if (common.y > r.y) left.push_back({r.x, r.y, r.w, common.y - r.y});
        if (common.x > r.x) left.push_back({r.x, common.y, common.x - r.x, common.h});
        if (common.x + common.w < r.x + r.w)
            left.push_back({common.x + common.w, common.y, r.x + r.w - common.x - common.w, common.h});
        if (cBottom < rBottom) left.push_back({r.x, cBottom, r.w, rBottom - cBottom});
    }
    parts.swap(left);
}

}  // namespace

bool Renderer::writesOpaquelyWhenCut(const Command& c, const SDL_Rect& bounds) {
    if (!softwareTarget_ || softwareTarget_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (!c.texture) return c.color.a == 255;
    return c.color == Color4B{Color3B::white(), 255} && c.texture->isOpaque() && !c.flipX && !c.flipY &&
           drawnAlikeWhenCut(c, bounds);
}

SDL_Rect Renderer::opaquePixels(const Command& c) const {
    if (c.color.a != 255) return {};
    SDL_Rect sure{};
    if (!c.texture || c.texture->isOpaque()) {
        sure = surelyCovered(c.dest);
    } else {
        // A picture drawn at its own size, pixel for pixel: its opaque
        // interior lands where it lies in the picture, tinted or not.
        const Texture& t = *c.texture;
        const SDL_Rect to = truncated(c.dest);
        const SDL_Rect whole{0, 0, t.getPixelsWide(), t.getPixelsHigh()};
        if (c.flipX || c.flipY || to.w != c.source.w || to.h != c.source.h || !inside(c.source, whole) ||
            !t.surface() || t.surface()->format->format != SDL_PIXELFORMAT_ARGB8888)
            return {};
        const AlphaRuns::Area a = t.alphaRuns().opaqueInterior();
        SDL_Rect interior{a.x, a.y, a.width, a.height};
        if (!SDL_IntersectRect(&interior, &c.source, &interior)) return {};
        sure = {to.x + interior.x - c.source.x, to.y + interior.y - c.source.y, interior.w, interior.h};
    }
    if (sure.w <= 0 || sure.h <= 0) return {};
    if (c.clipped && !SDL_IntersectRect(&sure, &c.clip, &sure)) return {};
    return sure;
}

void Renderer::findOverdrawn(const std::vector<Fate>& fates, size_t writer, const SDL_Rect& written,
                             std::vector<SDL_Rect>& covers) const {
    covers.clear();
    // Smaller covers cost more to cut around than their pixels.
    constexpr int64_t kSmallestCover = 32 * 32;
    for (size_t j = writer + 1; j < commands_.size(); ++j) {
        if (fates[j] != Fate::Drawn) continue;
        SDL_Rect cover = opaquePixels(commands_[j]);
        if (SDL_IntersectRect(&cover, &written, &cover) && areaOf(cover) >= kSmallestCover) covers.push_back(cover);
    }
    std::sort(covers.begin(), covers.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return areaOf(a) > areaOf(b); });
}

bool Renderer::drawOverdrawn(const std::vector<Fate>& fates, size_t writer, const SDL_Rect& area) {
    const Command& c = commands_[writer];
    const SDL_Rect bounds = targetBounds();
    SDL_Rect written = reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h);
    // Below this the search costs more than the pixels it could spare.
    constexpr int64_t kSmallestWriter = 64 * 64;
    if (!SDL_IntersectRect(&written, &area, &written) || areaOf(written) < kSmallestWriter ||
        !writesOpaquelyWhenCut(c, bounds))
        return false;
    std::vector<SDL_Rect> covers;
    findOverdrawn(fates, writer, written, covers);
    if (covers.empty()) return false;
    // Each cut adds up to four parts; past a few dozen their setting up costs
    // more than the pixels they leave out.
    constexpr size_t kMostParts = 48;
    std::vector<SDL_Rect> parts{written};
    for (const SDL_Rect& cover : covers) {
        std::vector<SDL_Rect> before = parts;
        cutOut(parts, cover);
        if (parts.size() > kMostParts) {
            parts.swap(before);
            break;
        }
    }
    const bool wasLimited = limited_;
    const SDL_Rect wasLimit = limit_;
    limited_ = true;
    for (size_t p = 0; p < parts.size(); ++p) {
        const DrawCounts counts = counts_;
        limit_ = parts[p];
        SDL_RenderSetClipRect(sdl_, &parts[p]);  // for SDL, should a part fall to it
        execute(c);
        if (p > 0) counts_ = counts;  // one draw, however many parts it takes
    }
    limited_ = wasLimited;
    limit_ = wasLimit;
    if (parts.empty()) ++counts_.covered;
    return true;
}

}  // namespace eng
