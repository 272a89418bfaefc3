// Renderer over SDL_Renderer: see renderer.h.
#include "engine/scene/renderer.h"

#include "engine/scene/software_blend.h"
#include "engine/scene/texture.h"

#include <SDL.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
std::atomic<uint64_t> nextRendererId{1};
}

Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* softwareTarget)
    : sdl_(sdl), softwareTarget_(softwareTarget), id_(nextRendererId++) {
    int w = 0, h = 0;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    frame_ = {static_cast<float>(w), static_cast<float>(h)};
    if (sdl_) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
    Texture::forgetRenderer(id_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
}

void Renderer::setMapping(float scale, Vec2 origin, Size framePixels) {
    scale_ = scale;
    origin_ = origin;
    frame_ = framePixels;
}

void Renderer::clear(Color4B color) {
    counts_ = {};
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl_);
}

Rect Renderer::toPixels(const Rect& r) const {
    float x0 = (r.minX() - origin_.x) * scale_;
    float x1 = (r.maxX() - origin_.x) * scale_;
    float top = frame_.height - (r.maxY() - origin_.y) * scale_;
    float bottom = frame_.height - (r.minY() - origin_.y) * scale_;
    return {x0, top, x1 - x0, bottom - top};
}

void Renderer::drawTexture(Texture& texture, const Rect& src, const Affine& world, const Rect& dest, Color3B tint,
                           uint8_t opacity, bool flipX, bool flipY) {
    if (opacity == 0 || src.size.width <= 0 || src.size.height <= 0) return;
    Rect px = toPixels(world.applyToRect(dest));
    if (px.size.width <= 0 || px.size.height <= 0) return;
    // Nodes only translate and scale, so a negative diagonal is a mirror image.
    if (world.a < 0) flipX = !flipX;
    if (world.d < 0) flipY = !flipY;
    submitTexture(texture, src, {px.origin.x, px.origin.y, px.size.width, px.size.height}, tint, opacity, flipX, flipY);
}

void Renderer::drawTexturePiece(Texture& texture, const Rect& src, const Affine& world, const Rect& dest, Color3B tint,
                                uint8_t opacity) {
    if (opacity == 0 || src.size.width <= 0 || src.size.height <= 0) return;
    const Rect px = toPixels(world.applyToRect(dest));
    const float x0 = std::round(px.minX()), x1 = std::round(px.maxX());
    const float y0 = std::round(px.minY()), y1 = std::round(px.maxY());
    if (x1 <= x0 || y1 <= y0) return;
    submitTexture(texture, src, {x0, y0, x1 - x0, y1 - y0}, tint, opacity, false, false);
}

void Renderer::submitTexture(Texture& texture, const Rect& src, const SDL_FRect& d, Color3B tint, uint8_t opacity,
                             bool flipX, bool flipY) {
    SDL_Rect s{static_cast<int>(src.origin.x), static_cast<int>(src.origin.y), static_cast<int>(src.size.width),
               static_cast<int>(src.size.height)};
    if (recording_)
        record(&texture, s, d, {tint, opacity}, flipX, flipY);
    else
        copyTexture(texture, s, d, tint, opacity, flipX, flipY);
}

void Renderer::copyTexture(Texture& texture, const SDL_Rect& s, const SDL_FRect& d, Color3B tint, uint8_t opacity,
                           bool flipX, bool flipY) {
    bool modulated = tint != Color3B::white() || opacity != 255;
    if (modulated && !flipX && !flipY && blendInSoftware(texture, s, d, tint, opacity)) {
        ++counts_.softwareBlends;
        return;
    }
    // One opaque colour stretched over an area is that colour filled over it,
    // which costs a fraction of a scaled copy.
    SDL_Rect whole{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()}, inside;
    if (!modulated && texture.isOneOpaqueColor() && SDL_IntersectRect(&s, &whole, &inside) &&
        SDL_RectEquals(&s, &inside)) {
        fillPixels(d, texture.oneColor());
        return;
    }
    if (!flipX && !flipY && copyStretchedInSoftware(texture, s, d, tint, opacity)) {
        ++counts_.softwareBlends;
        return;
    }
    SDL_Texture* gpu = texture.sdlTexture(*this);
    if (!gpu) return;
    SDL_SetTextureColorMod(gpu, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(gpu, opacity);
    // Blending a picture with no transparent pixel gives its own pixels, at
    // several times the cost of copying them.
    SDL_SetTextureBlendMode(gpu, !modulated && texture.isOpaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(sdl_, gpu, &s, &d);
    else
        SDL_RenderCopyExF(sdl_, gpu, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++counts_.sdlCopies;
}

// --- frames

void Renderer::beginFrame(Color4B clearColor) {
    counts_ = {};
    clips_.clear();
    commands_.clear();
    clearColor_ = clearColor;
    recording_ = true;
}

namespace {

// The pixels a draw may touch, whole pixels around its rectangle, within the
// target and its clip; empty when it touches none.
SDL_Rect reach(const SDL_FRect& d, bool clipped, const SDL_Rect& clip, int width, int height) {
    int x0 = static_cast<int>(std::floor(d.x)), y0 = static_cast<int>(std::floor(d.y));
    int x1 = static_cast<int>(std::ceil(d.x + d.w)), y1 = static_cast<int>(std::ceil(d.y + d.h));
    SDL_Rect area{x0, y0, x1 - x0, y1 - y0}, bounds{0, 0, width, height}, out{};
    if (!SDL_IntersectRect(&area, &bounds, &out)) return {};
    if (clipped && !SDL_IntersectRect(&out, &clip, &out)) return {};
    return out;
}

// The pixels a draw surely covers: SDL truncates the rectangle to whole
// pixels (x, y, w and h each), so this is what both a truncated and a rounded
// rectangle hold.
SDL_Rect surelyCovered(const SDL_FRect& d, bool clipped, const SDL_Rect& clip) {
    int x0 = static_cast<int>(std::ceil(d.x)), y0 = static_cast<int>(std::ceil(d.y));
    int x1 = std::min(static_cast<int>(std::floor(d.x + d.w)), static_cast<int>(d.x) + static_cast<int>(d.w));
    int y1 = std::min(static_cast<int>(std::floor(d.y + d.h)), static_cast<int>(d.y) + static_cast<int>(d.h));
    SDL_Rect area{x0, y0, x1 - x0, y1 - y0}, out{};
    if (area.w <= 0 || area.h <= 0) return {};
    if (!clipped) return area;
    return SDL_IntersectRect(&area, &clip, &out) ? out : SDL_Rect{};
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void Renderer::record(Texture* texture, const SDL_Rect& source, const SDL_FRect& dest, Color4B color, bool flipX,
                      bool flipY) {
    Command c;
    c.texture = texture;
    c.serial = texture ? texture->serial() : 0;
    c.source = source;
    c.dest = dest;
    c.color = color;
    c.flipX = flipX;
    c.flipY = flipY;
    c.clipped = clipPixels(c.clip);
    SDL_Rect bounds = targetBounds();
    SDL_Rect touched = reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h);
    if (touched.w <= 0 || touched.h <= 0) return;  // off the target or clipped away: nothing to draw or compare
    commands_.push_back(c);
}

bool Renderer::sameDraw(const Command& a, const Command& b) {
    auto sameRect = [](const SDL_Rect& x, const SDL_Rect& y) { return SDL_RectEquals(&x, &y) == SDL_TRUE; };
    return a.serial == b.serial && sameRect(a.source, b.source) && a.dest.x == b.dest.x && a.dest.y == b.dest.y &&
           a.dest.w == b.dest.w && a.dest.h == b.dest.h && a.color == b.color && a.flipX == b.flipX &&
           a.flipY == b.flipY && a.clipped == b.clipped && (!a.clipped || sameRect(a.clip, b.clip));
}

bool Renderer::sameAsLastFrame() const {
    return haveLastFrame_ && clearColor_ == lastClearColor_ &&
           std::equal(commands_.begin(), commands_.end(), lastCommands_.begin(), lastCommands_.end(), sameDraw);
}

SDL_Rect Renderer::targetBounds() const {
    if (softwareTarget_) return {0, 0, softwareTarget_->w, softwareTarget_->h};
    return {0, 0, static_cast<int>(frame_.width), static_cast<int>(frame_.height)};
}

bool Renderer::findCovered(std::vector<bool>& covered) const {
    covered.assign(commands_.size(), false);
    const SDL_Rect bounds = targetBounds();
    const int width = bounds.w, height = bounds.h;
    bool screenCovered = false;
    // A few large opaque areas do the work: full-screen backgrounds and
    // wallpapers. More would cost more to search than they save.
    constexpr size_t kMaxCovers = 8;
    std::vector<SDL_Rect> covers;
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        SDL_Rect touched = reach(c.dest, c.clipped, c.clip, width, height);
        if (touched.w <= 0 || touched.h <= 0) {
            covered[i] = true;
            continue;
        }
        bool hidden = false;
        for (const SDL_Rect& cover : covers)
            if (inside(touched, cover)) hidden = true;
        if (hidden) {
            covered[i] = true;
            continue;
        }
        bool opaque = c.color.a == 255 && (!c.texture || c.texture->isOpaque());
        if (!opaque) continue;
        SDL_Rect sure = surelyCovered(c.dest, c.clipped, c.clip);
        if (sure.w <= 0 || sure.h <= 0) continue;
        if (inside(bounds, sure)) screenCovered = true;
        if (covers.size() < kMaxCovers) {
            covers.push_back(sure);
        } else {
            auto smallest = std::min_element(covers.begin(), covers.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
                return static_cast<int64_t>(a.w) * a.h < static_cast<int64_t>(b.w) * b.h;
            });
            if (static_cast<int64_t>(smallest->w) * smallest->h < static_cast<int64_t>(sure.w) * sure.h)
                *smallest = sure;
        }
    }
    return screenCovered;
}

bool Renderer::endFrame() {
    recording_ = false;
    clips_.clear();
    if (sameAsLastFrame()) {
        commands_.clear();
        return false;
    }
    std::vector<bool> covered;
    const bool screenCovered = findCovered(covered);
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (!screenCovered) {
        SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderClear(sdl_);
    }
    bool clipOn = false;
    SDL_Rect clipNow{};
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (covered[i]) {
            ++counts_.covered;
            continue;
        }
        const Command& c = commands_[i];
        if (c.clipped != clipOn || (c.clipped && !SDL_RectEquals(&c.clip, &clipNow))) {
            clipOn = c.clipped;
            clipNow = c.clip;
            SDL_RenderSetClipRect(sdl_, clipOn ? &clipNow : nullptr);
            // blendInSoftware reads the clip from the stack.
            clips_.assign(clipOn ? 1 : 0, Rect(static_cast<float>(clipNow.x), static_cast<float>(clipNow.y),
                                               static_cast<float>(clipNow.w), static_cast<float>(clipNow.h)));
        }
        execute(c);
    }
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    lastCommands_.swap(commands_);
    lastClearColor_ = clearColor_;
    haveLastFrame_ = true;
    commands_.clear();
    return true;
}

void Renderer::execute(const Command& c) {
    if (c.texture)
        copyTexture(*c.texture, c.source, c.dest, c.color.rgb(), c.color.a, c.flipX, c.flipY);
    else
        fillPixels(c.dest, c.color);
}

bool Renderer::blendInSoftware(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                               uint8_t opacity) {
    SDL_Surface* picture = texture.surface();
    SDL_Surface* target = softwareTarget_;
    if (!target || !picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        target->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // The rectangles exactly as SDL's software renderer forms them: the source
    // cut to the picture, the destination truncated to whole pixels; a size
    // change means a scaled copy, which stays with SDL.
    SDL_Rect whole{0, 0, picture->w, picture->h}, from;
    if (!SDL_IntersectRect(&source, &whole, &from)) return true;
    SDL_Rect to{static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.w), static_cast<int>(dest.h)};
    if (to.w != from.w || to.h != from.h) return false;
    SDL_Rect bounds{0, 0, target->w, target->h}, clip, area = bounds, visible;
    if (clipPixels(clip) && !SDL_IntersectRect(&clip, &bounds, &area)) return true;
    if (!SDL_IntersectRect(&to, &area, &visible)) return true;
    // Earlier draws may still wait in SDL's queue; they go first.
    SDL_RenderFlush(sdl_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    const auto* srcPixels = static_cast<const uint8_t*>(picture->pixels) +
                            (from.y + visible.y - to.y) * picture->pitch + (from.x + visible.x - to.x) * 4;
    auto* dstPixels = static_cast<uint8_t*>(target->pixels) + visible.y * target->pitch + visible.x * 4;
    software_blend::blendModulated(srcPixels, picture->pitch, dstPixels, target->pitch, visible.w, visible.h,
                                   {tint.r, tint.g, tint.b, opacity});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

bool Renderer::copyStretchedInSoftware(Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                                       uint8_t opacity) {
    SDL_Surface* target = softwareTarget_;
    SDL_Surface* picture = texture.surface();
    if (!target || !picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        target->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // The destination as SDL's software renderer truncates it. SDL stretches
    // a copy that lies wholly inside the target and its clip to its size first
    // and then copies or blends it: so does this, from a stretch kept from the
    // last frame. A copy cut by an edge is stretched differently: SDL's.
    SDL_Rect to{static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.w), static_cast<int>(dest.h)};
    if (to.w <= 0 || to.h <= 0 || (to.w == source.w && to.h == source.h)) return false;
    SDL_Rect whole{0, 0, picture->w, picture->h}, bounds{0, 0, target->w, target->h}, clip, area = bounds;
    if (!inside(source, whole)) return false;
    if (clipPixels(clip) && !SDL_IntersectRect(&clip, &bounds, &area)) return false;
    if (!inside(to, area)) return false;
    SDL_Surface* stretched = texture.stretched(source, to.w, to.h);
    if (!stretched) return false;
    const bool modulated = tint != Color3B::white() || opacity != 255;
    SDL_SetSurfaceBlendMode(stretched, !modulated && texture.isOpaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(stretched, tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(stretched, opacity);
    // Earlier draws may still wait in SDL's queue; they go first. The
    // target's own clip is whatever SDL's last draw left there, and the copy
    // lies inside the clip wanted now: it is not clipped again.
    SDL_RenderFlush(sdl_);
    SDL_Rect all{0, 0, to.w, to.h};
    return SDL_LowerBlit(stretched, &all, target, &to) == 0;
}

void Renderer::fillRect(const Affine& world, const Rect& rect, Color4B color) {
    if (color.a == 0) return;
    Rect px = toPixels(world.applyToRect(rect));
    SDL_FRect d{px.origin.x, px.origin.y, px.size.width, px.size.height};
    if (recording_)
        record(nullptr, {}, d, color, false, false);
    else
        fillPixels(d, color);
}

void Renderer::fillPixels(const SDL_FRect& d, Color4B color) {
    // An opaque colour replaces what is there: SDL then writes it unblended.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &d);
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    ++counts_.fills;
}

void Renderer::pushClip(const Rect& worldRect) {
    Rect px = toPixels(worldRect);
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float x0 = std::max(px.minX(), outer.minX()), y0 = std::max(px.minY(), outer.minY());
        float x1 = std::min(px.maxX(), outer.maxX()), y1 = std::min(px.maxY(), outer.maxY());
        px = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(px);
    applyClip();
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool Renderer::clipPixels(SDL_Rect& out) const {
    if (clips_.empty()) return false;
    const Rect& c = clips_.back();
    int x0 = static_cast<int>(std::floor(c.minX())), y0 = static_cast<int>(std::floor(c.minY()));
    int x1 = static_cast<int>(std::ceil(c.maxX())), y1 = static_cast<int>(std::ceil(c.maxY()));
    // SDL treats an empty clip rectangle as "no clipping": keep one pixel off-screen instead.
    out = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    return true;
}

void Renderer::applyClip() {
    if (recording_) return;  // each draw keeps its clip until the frame is drawn
    SDL_Rect r;
    SDL_RenderSetClipRect(sdl_, clipPixels(r) ? &r : nullptr);
}

SDL_Surface* Renderer::readPixels(uint32_t pixelFormat) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_Rect part{0, 0, w, h};
    // A window scales its logical size to fit and draws more than the frame
    // there (the navigation bar, bars beside it): only the frame is read.
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(sdl_, &logicalW, &logicalH);
    if (logicalW > 0 && logicalH > 0) {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(sdl_, &sx, &sy);
        SDL_Rect viewport{};
        SDL_RenderGetViewport(sdl_, &viewport);
        part = {static_cast<int>(std::lround(static_cast<float>(viewport.x) * sx)),
                static_cast<int>(std::lround(static_cast<float>(viewport.y) * sy)),
                static_cast<int>(std::lround(frame_.width * sx)), static_cast<int>(std::lround(frame_.height * sy))};
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, pixelFormat);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(sdl_, &part, pixelFormat, surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace eng
