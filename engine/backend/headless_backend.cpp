// The headless backend: SDL's software renderer drawing into an offscreen
// surface. No video, window or sound device is needed.
#include "engine/backend/backend.h"
#include "engine/base/log.h"
#include "engine/scene/renderer.h"

#include <SDL.h>

namespace eng {

namespace {

// Owns the surface it is given and frees it when destroyed. Both pointers must be non-null, since
// frameSize reads through the surface; createHeadlessBackend checks them before constructing.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(SDL_Surface* surface, SDL_Renderer* sdl)
        : surface_(surface), renderer_(std::make_unique<Renderer>(sdl, surface)) {}
    // Members are destroyed only after this body has run, so without the explicit reset the
    // renderer would outlive the surface it draws into.
    ~HeadlessBackend() override {
        renderer_.reset();  // first: it draws into the surface
        SDL_FreeSurface(surface_);
    }
    Renderer& renderer() override { return *renderer_; }
    Size frameSize() const override { return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)}; }
    bool isHeadless() const override { return true; }
    void pollEvents(const BackendEvents&) override {}
    void present() override {}

private:
    SDL_Surface* surface_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace

std::unique_ptr<Backend> createHeadlessBackend(Size frame) {
    // Fractions are cut off: a width of 640.7 makes a 640-pixel surface, and frameSize then
    // reports 640 because it reads the surface back.
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log::error("Headless backend: cannot make a %dx%d surface: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        log::error("Headless backend: no software renderer: %s", SDL_GetError());
        // No HeadlessBackend owns the surface yet, so this path has to free it itself.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<HeadlessBackend>(surface, sdl);
}

}  // namespace eng
