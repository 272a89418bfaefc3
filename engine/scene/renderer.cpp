// Renderer over SDL_Renderer: see renderer.h.
#include "engine/scene/renderer.h"

#include "engine/scene/texture.h"

#include <SDL.h>

#include <atomic>
#include <cmath>

namespace eng {

namespace {
std::atomic<uint64_t> nextRendererId{1};
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), id_(nextRendererId++) {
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
    SDL_Texture* gpu = texture.sdlTexture(*this);
    if (!gpu) return;
    Rect px = toPixels(world.applyToRect(dest));
    if (px.size.width <= 0 || px.size.height <= 0) return;
    // Nodes only translate and scale, so a negative diagonal is a mirror image.
    if (world.a < 0) flipX = !flipX;
    if (world.d < 0) flipY = !flipY;
    SDL_Rect s{static_cast<int>(src.origin.x), static_cast<int>(src.origin.y), static_cast<int>(src.size.width),
               static_cast<int>(src.size.height)};
    SDL_FRect d{px.origin.x, px.origin.y, px.size.width, px.size.height};
    SDL_SetTextureColorMod(gpu, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(gpu, opacity);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(sdl_, gpu, &s, &d);
    else
        SDL_RenderCopyExF(sdl_, gpu, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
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

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    int x0 = static_cast<int>(std::floor(c.minX())), y0 = static_cast<int>(std::floor(c.minY()));
    int x1 = static_cast<int>(std::ceil(c.maxX())), y1 = static_cast<int>(std::ceil(c.maxY()));
    // SDL treats an empty clip rectangle as "no clipping": keep one pixel off-screen instead.
    SDL_Rect r = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(sdl_, &r);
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
