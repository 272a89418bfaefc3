// A small software-rendered frame for the drawing tests, and the count of
// pixels in which two such frames differ.
#pragma once

#include <SDL.h>

#include <cstring>
#include <memory>

#include "engine/scene/renderer.h"

inline constexpr int kWidth = 160, kHeight = 120;

// One software renderer on its own surface; `ownBlends` lets the renderer
// blend into the surface itself instead of leaving everything to SDL.
struct Canvas {
    explicit Canvas(bool ownBlends) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = std::make_unique<eng::Renderer>(SDL_CreateSoftwareRenderer(surface), ownBlends ? surface : nullptr);
        renderer->setMapping(1, {0, 0}, {kWidth, kHeight});
    }
    ~Canvas() {
        renderer.reset();
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    std::unique_ptr<eng::Renderer> renderer;
};

inline int differingPixels(SDL_Surface* a, SDL_Surface* b) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            count += std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch + 4 * x,
                                 static_cast<Uint8*>(b->pixels) + y * b->pitch + 4 * x, 4) != 0;
    return count;
}
