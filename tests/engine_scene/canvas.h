// A small software-rendered frame for the drawing tests, random pictures to
// draw into it, and the count of pixels in which two such frames differ.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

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

// A picture shaped as bubbles, icons and letters are: each row its own runs
// of clear, opaque (some of one colour) and soft pixels, of lengths around
// the shortest run the software blend steps over (7 to 9) and longer.
// `white`: every pixel's colour white, as a letter's.
inline eng::RefPtr<eng::Texture> shapedPicture(std::mt19937& random, int w, int h, bool white = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w;) {
            const int lengths[] = {1, 3, 7, 8, 9, 16, 40};
            const int kind = static_cast<int>(random() % 4);
            const Uint32 colour = random() & 0xFFFFFF;
            for (int end = std::min(w, x + lengths[random() % 7]); x < end; ++x) {
                Uint32 a = kind == 0 ? 0 : kind >= 2 ? 255 : 1 + static_cast<Uint32>(random() % 254);
                row[x] = a << 24 | (white ? 0xFFFFFF : kind == 3 ? colour : random() & 0xFFFFFF);  // kind 3: one colour
            }
        }
    }
    eng::RefPtr<eng::Texture> texture(eng::Texture::createFromSurface(s));
    SDL_FreeSurface(s);
    return texture;
}

// A picture shaped as a chat bubble: clear corners, a soft rounded edge
// `edge` pixels wide and an opaque interior of every colour.
inline eng::RefPtr<eng::Texture> bubblePicture(std::mt19937& random, int w, int h, int edge) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Distance in from the nearer edge, the corners cut diagonally.
            const int in =
                std::min({x, y, w - 1 - x, h - 1 - y, (std::min(x, w - 1 - x) + std::min(y, h - 1 - y)) / 2});
            const Uint32 a = in >= edge ? 255 : in == 0 ? 0 : 1 + static_cast<Uint32>(random() % 254);
            row[x] = a << 24 | (random() & 0xFFFFFF);
        }
    }
    eng::RefPtr<eng::Texture> texture(eng::Texture::createFromSurface(s));
    SDL_FreeSurface(s);
    return texture;
}

inline eng::Rect wholeOf(const eng::Texture& t) {
    return {0, 0, static_cast<float>(t.getPixelsWide()), static_cast<float>(t.getPixelsHigh())};
}

// A piece of a picture drawn at its own size through a transform, tinted,
// translucent, mirrored or under a clip, as the random drawing tests make them.
struct PieceDraw {
    eng::Texture* texture;
    eng::Rect source;
    eng::Affine world;
    eng::Color3B tint;
    uint8_t opacity;
    bool flipX;
    std::optional<eng::Rect> clip;
};

// A frame cleared to a translucent colour, the backdrop drawn over it as it
// is (its alphas vary the target's), then the pieces in order.
inline void paintPieces(eng::Renderer& r, const std::vector<PieceDraw>& draws, eng::Texture& backdrop) {
    r.clear({10, 20, 30, 100});
    r.drawTexture(backdrop, wholeOf(backdrop), eng::Affine::identity(), wholeOf(backdrop), {}, 255);
    for (const PieceDraw& d : draws) {
        if (d.clip) r.pushClip(*d.clip);
        r.drawTexture(*d.texture, d.source, d.world, eng::Rect({0, 0}, d.source.size), d.tint, d.opacity, d.flipX);
        if (d.clip) r.popClip();
    }
}
