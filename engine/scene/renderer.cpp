// Renderer over SDL_Renderer: see renderer.h.
#include "engine/scene/renderer.h"

#include "engine/scene/software_blend.h"
#include "engine/scene/texture.h"

#include <SDL.h>

#include <atomic>
#include <cmath>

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
    SDL_Rect s{static_cast<int>(src.origin.x), static_cast<int>(src.origin.y), static_cast<int>(src.size.width),
               static_cast<int>(src.size.height)};
    SDL_FRect d{px.origin.x, px.origin.y, px.size.width, px.size.height};
    bool modulated = tint != Color3B::white() || opacity != 255;
    if (modulated && !flipX && !flipY && blendInSoftware(texture, s, d, tint, opacity)) {
        ++counts_.softwareBlends;
        return;
    }
    SDL_Texture* gpu = texture.sdlTexture(*this);
    if (!gpu) return;
    SDL_SetTextureColorMod(gpu, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(gpu, opacity);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(sdl_, gpu, &s, &d);
    else
        SDL_RenderCopyExF(sdl_, gpu, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++counts_.sdlCopies;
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

void Renderer::fillRect(const Affine& world, const Rect& rect, Color4B color) {
    if (color.a == 0) return;
    Rect px = toPixels(world.applyToRect(rect));
    SDL_FRect d{px.origin.x, px.origin.y, px.size.width, px.size.height};
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &d);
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
    SDL_Rect r;
    SDL_RenderSetClipRect(sdl_, clipPixels(r) ? &r : nullptr);
}

SDL_Surface* Renderer::readPixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace eng
