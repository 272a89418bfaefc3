// A small software-rendered frame for the drawing tests, random pictures to
// draw into it, and the count of pixels in which two such frames differ.
#pragma once

#include <SDL.h>

#include <cstring>
#include <memory>
#include <random>

#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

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

// alpha < 0: every alpha; otherwise that alpha throughout. oneColour: every pixel the same.
inline eng::RefPtr<eng::Texture> picture(std::mt19937& random, int w, int h, int alpha, bool oneColour = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    Uint32 colour = random() & 0xFFFFFF;
    for (int i = 0; i < w * h; ++i) {
        Uint32 a = alpha >= 0 ? static_cast<Uint32>(alpha) : random() & 0xFF;
        px[i] = a << 24 | (oneColour ? colour : random() & 0xFFFFFF);
    }
    eng::RefPtr<eng::Texture> texture(eng::Texture::createFromSurface(s));
    SDL_FreeSurface(s);
    return texture;
}

inline eng::Rect wholeOf(const eng::Texture& t) {
    return {0, 0, static_cast<float>(t.getPixelsWide()), static_cast<float>(t.getPixelsHigh())};
}
