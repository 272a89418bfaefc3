// The software renderer's own tinted and translucent drawing against SDL's:
// the same random draws go to a renderer that knows its target surface and to
// one that leaves everything to SDL, and the two frames must match bit for bit.
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"
#include "canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

using namespace eng;

namespace {

// Every alpha from clear to opaque, and colours in between.
RefPtr<Texture> noisePicture(std::mt19937& random, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < w * h; ++i) {
        Uint32 alpha = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : random() & 0xFF;
        px[i] = alpha << 24 | (random() & 0xFFFFFF);
    }
    RefPtr<Texture> texture(Texture::createFromSurface(s));
    SDL_FreeSurface(s);
    return texture;
}

PieceDraw randomDraw(std::mt19937& random, Texture* picture) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    PieceDraw d{picture, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {}, {}, 255, false, std::nullopt};
    if (random() % 3 == 0) {  // a piece of the picture, every width from one pixel
        float x = static_cast<float>(below(w)), y = static_cast<float>(below(h));
        d.source = {x, y, static_cast<float>(1 + below(w - static_cast<int>(x))),
                    static_cast<float>(1 + below(h - static_cast<int>(y)))};
    }
    // Partly off every edge, at fractions of a pixel; now and then scaled.
    float scale = random() % 6 == 0 ? 2.0f : 1.0f;
    d.world =
        Affine::translation(uniform(-40, kWidth + 10), uniform(-40, kHeight + 10)) * Affine::scaling(scale, scale);
    switch (random() % 4) {
        case 0: d.opacity = byte(); break;                 // translucent only
        case 1: d.tint = {byte(), byte(), byte()}; break;  // tinted only
        default: d.tint = {byte(), byte(), byte()}, d.opacity = byte(); break;
    }
    d.flipX = random() % 10 == 0;
    if (random() % 4 == 0) d.clip = Rect(uniform(0, kWidth), uniform(0, kHeight), uniform(0, 80), uniform(0, 80));
    return d;
}

}  // namespace

TEST(TintedDraw, RandomModulatedDrawsMatchSDLBitForBit) {
    std::mt19937 random(20240607);
    RefPtr<Texture> backdrop = noisePicture(random, kWidth, kHeight);
    RefPtr<Texture> pictures[] = {noisePicture(random, 37, 23), noisePicture(random, 1, 1),
                                  noisePicture(random, 8, 64)};
    std::vector<PieceDraw> draws;
    for (int i = 0; i < 600; ++i) draws.push_back(randomDraw(random, pictures[i % 3].get()));

    Canvas direct(true), reference(false);
    paintPieces(*direct.renderer, draws, *backdrop);
    paintPieces(*reference.renderer, draws, *backdrop);
    SDL_Surface* got = direct.renderer->readPixels();
    SDL_Surface* want = reference.renderer->readPixels();
    ASSERT_TRUE(got && want);
    EXPECT_EQ(differingPixels(got, want), 0);
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);

    // Most draws took the renderer's own path; scaled and mirrored ones stayed with SDL.
    EXPECT_GT(direct.renderer->drawCounts().softwareBlends, 400u);
    EXPECT_GT(direct.renderer->drawCounts().sdlCopies, 50u);
    EXPECT_EQ(reference.renderer->drawCounts().softwareBlends, 0u);
}

TEST(TintedDraw, AnEmptyClipHidesDirectBlendsAsItHidesSDLCopies) {
    std::mt19937 random(7);
    RefPtr<Texture> picture = noisePicture(random, 16, 16);
    Canvas canvas(true);
    Renderer& r = *canvas.renderer;
    r.clear({0, 0, 0, 255});
    r.pushClip({50, 50, 0, 0});
    r.drawTexture(*picture, {0, 0, 16, 16}, Affine::translation(40, 40), {0, 0, 16, 16}, {255, 0, 0}, 200);
    r.popClip();
    SDL_Surface* pixels = r.readPixels();
    ASSERT_TRUE(pixels);
    for (int i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(static_cast<Uint32*>(pixels->pixels)[i], 0xFF000000u) << i;
    SDL_FreeSurface(pixels);
}
