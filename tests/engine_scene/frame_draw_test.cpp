// A frame drawn through the renderer (written down, draws under opaque pixels
// left out, one-colour pictures filled, opaque pictures copied unblended, no
// clear under a full-screen opaque picture, fills of the colour already there
// left out, a translucent one-colour picture blown up blended from one row
// of its pixel) against the same draws made one by one through SDL, blended: the
// pixels must match bit for bit. And a frame the
// same as the last one is not drawn again, until something in it changes.
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"
#include "canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

using namespace eng;

namespace {

constexpr Color4B kClear{10, 20, 30, 255};

struct Draw {
    Texture* texture;
    Affine world;
    Color3B tint;
    uint8_t opacity;
    std::optional<Rect> clip;
};

Draw randomDraw(std::mt19937& random, Texture* texture) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const float scales[] = {1, 1, 2, 2.7f, 15.3f};
    float sx = scales[random() % 5], sy = scales[random() % 5];
    Draw d{texture,
           Affine::translation(uniform(-60, kWidth), uniform(-60, kHeight)) * Affine::scaling(sx, sy),
           {},
           255,
           std::nullopt};
    if (random() % 5 == 0) d.opacity = static_cast<uint8_t>(random() & 0xFF);
    if (random() % 5 == 0) d.tint = {static_cast<uint8_t>(random() & 0xFF), 200, 100};
    if (random() % 4 == 0) d.clip = Rect(uniform(0, kWidth), uniform(0, kHeight), uniform(0, 90), uniform(0, 90));
    return d;
}

void drawFrame(Renderer& r, const std::vector<Draw>& draws) {
    r.beginFrame(kClear);
    for (const Draw& d : draws) {
        if (d.clip) r.pushClip(*d.clip);
        r.drawTexture(*d.texture, wholeOf(*d.texture), d.world, wholeOf(*d.texture), d.tint, d.opacity);
        if (d.clip) r.popClip();
    }
    r.endFrame();
}

// The same draws, each handed to SDL as it comes.
void drawThroughSdl(Renderer& r, const std::vector<Draw>& draws) {
    SDL_Renderer* sdl = r.sdl();
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, kClear.r, kClear.g, kClear.b, kClear.a);
    SDL_RenderClear(sdl);
    for (const Draw& d : draws) {
        if (d.clip) {
            r.pushClip(*d.clip);
            r.popClip();  // the pixel clip SDL is given, as the renderer forms it
            Rect px = r.toPixels(*d.clip);
            int x0 = static_cast<int>(std::floor(px.minX())), y0 = static_cast<int>(std::floor(px.minY()));
            int x1 = static_cast<int>(std::ceil(px.maxX())), y1 = static_cast<int>(std::ceil(px.maxY()));
            SDL_Rect clip = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
            SDL_RenderSetClipRect(sdl, &clip);
        }
        Rect px = r.toPixels(d.world.applyToRect(wholeOf(*d.texture)));
        SDL_FRect dest{px.origin.x, px.origin.y, px.size.width, px.size.height};
        SDL_Texture* t = d.texture->sdlTexture(r);
        SDL_SetTextureColorMod(t, d.tint.r, d.tint.g, d.tint.b);
        SDL_SetTextureAlphaMod(t, d.opacity);
        SDL_RenderCopyF(sdl, t, nullptr, &dest);
        if (d.clip) SDL_RenderSetClipRect(sdl, nullptr);
    }
}

}  // namespace

TEST(FrameDraw, LeavingOutCoveredDrawsAndFillingOneColourPicturesChangesNoPixel) {
    std::mt19937 random(20261224);
    RefPtr<Texture> pictures[] = {
        picture(random, 40, 30, 255),      // opaque: hides what it covers
        picture(random, 7, 3, 255, true),  // one opaque colour: filled
        picture(random, 25, 25, -1),       // every alpha: hides nothing
        picture(random, 160, 120, 255),    // full-screen opaque
        picture(random, 4, 4, 128, true),  // one colour, translucent: copied
        shapedPicture(random, 31, 17),     // clear, opaque and soft runs: copied, skipped and blended
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<Draw> draws;
        for (int i = 0; i < 60; ++i) draws.push_back(randomDraw(random, pictures[random() % 6].get()));
        // A translucent one-colour picture blown up over the whole frame, as a dimming layer is.
        draws.push_back({pictures[4].get(),
                         Affine::translation(-1.5f, -2.25f) * Affine::scaling(41.3f, 31.7f),
                         {},
                         static_cast<uint8_t>(round % 2 ? 255 : 140),
                         std::nullopt});
        // Last, and so seen: the one-colour picture stretched, as a screen's background is.
        draws.push_back({pictures[1].get(),
                         Affine::translation(-3.5f, 60.25f) * Affine::scaling(30.1f, 9.7f),
                         {},
                         255,
                         std::nullopt});
        Canvas frame(true), reference(false);
        drawFrame(*frame.renderer, draws);
        drawThroughSdl(*reference.renderer, draws);
        SDL_Surface* got = frame.renderer->readPixels();
        SDL_Surface* want = reference.renderer->readPixels();
        ASSERT_TRUE(got && want);
        EXPECT_EQ(differingPixels(got, want), 0) << "round " << round;
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
        EXPECT_GT(frame.renderer->drawCounts().covered, 0u) << "round " << round;
        EXPECT_GT(frame.renderer->drawCounts().fills, 0u) << "round " << round;
    }
}

TEST(FrameDraw, AnOpaqueDrawLeftUnwrittenUnderLaterOpaquePixelsChangesNoPixel) {
    // A chat: a wallpaper, bubbles over it with text on them, bars above and
    // below. The wallpaper is left unwritten under the bubbles' opaque
    // interiors and the bars; draws between blend over it there, and the
    // bubbles' soft edges over it around.
    std::mt19937 random(20270102);
    RefPtr<Texture> wallpaper = picture(random, kWidth, kHeight, 255);
    RefPtr<Texture> halfWallpaper = picture(random, kWidth / 2, kHeight / 2, 255);  // stretched over the frame
    RefPtr<Texture> page = picture(random, 3, 3, 255, true);                        // filled
    RefPtr<Texture> bubbles[] = {bubblePicture(random, 70, 45, 5), bubblePicture(random, 96, 60, 9),
                                 bubblePicture(random, 40, 40, 3)};
    RefPtr<Texture> bar = picture(random, kWidth, 18, 255);
    RefPtr<Texture> glyph = picture(random, 6, 9, -1);
    RefPtr<Texture> shade = picture(random, 50, 50, 120);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto at = [&](float x, float y, float sx = 1, float sy = 1) {
        // Now and then between pixels, as a node moved by a fraction lands.
        const bool whole = random() % 3 != 0;
        return Affine::translation(whole ? std::round(x) : x, whole ? std::round(y) : y) * Affine::scaling(sx, sy);
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<Draw> draws;
        switch (round % 3) {
            case 0: draws.push_back({wallpaper.get(), Affine{}, {}, 255, std::nullopt}); break;
            case 1: draws.push_back({halfWallpaper.get(), Affine::scaling(2, 2), {}, 255, std::nullopt}); break;
            default:
                draws.push_back({page.get(), Affine::scaling(kWidth / 3.0f, kHeight / 3.0f), {}, 255, std::nullopt});
        }
        const std::optional<Rect> list =
            random() % 2 ? std::optional<Rect>(Rect(0, 18, kWidth, kHeight - 36)) : std::nullopt;
        for (int i = 0; i < 12; ++i) {
            switch (random() % 4) {
                case 0:
                case 1: {
                    Texture* b = bubbles[random() % 3].get();
                    const Color3B tint = random() % 3 ? Color3B::white() : Color3B{200, 230, 255};
                    draws.push_back({b, at(uniform(-30, kWidth), uniform(-30, kHeight)), tint, 255, list});
                    break;
                }
                case 2:
                    for (int g = 0; g < 4; ++g)
                        draws.push_back({glyph.get(),
                                         at(uniform(0, kWidth), uniform(0, kHeight)),
                                         {255, 255, 255},
                                         static_cast<uint8_t>(random() % 2 ? 255 : 140),
                                         list});
                    break;
                default:
                    draws.push_back({shade.get(),
                                     at(uniform(-20, kWidth), uniform(-20, kHeight), uniform(0.5f, 2), 1),
                                     {},
                                     255,
                                     list});
            }
        }
        if (random() % 2) draws.push_back({bar.get(), at(0, kHeight - 18), {}, 255, std::nullopt});
        if (random() % 2) draws.push_back({bar.get(), at(0, 0), {}, 255, std::nullopt});
        Canvas frame(true), reference(false);
        drawFrame(*frame.renderer, draws);
        drawThroughSdl(*reference.renderer, draws);
        SDL_Surface* got = frame.renderer->readPixels();
        SDL_Surface* want = reference.renderer->readPixels();
        ASSERT_TRUE(got && want);
        EXPECT_EQ(differingPixels(got, want), 0) << "round " << round;
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
    }
}

TEST(FrameDraw, PictureOpacityIsFoundAsItLoads) {
    std::mt19937 random(3);
    struct Case {
        RefPtr<Texture> texture;
        bool opaque, oneColour, oneAnyColour;
    } cases[] = {{picture(random, 5, 5, 255), true, false, false},
                 {picture(random, 5, 5, 255, true), true, true, true},
                 {picture(random, 5, 5, 254, true), false, false, true},
                 {picture(random, 5, 5, -1), false, false, false},
                 {picture(random, 1, 1, 0), false, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.texture->isOpaque(), c.opaque);
        EXPECT_EQ(c.texture->isOneOpaqueColor(), c.oneColour);
        EXPECT_EQ(c.texture->isOneColor(), c.oneAnyColour);
    }
    EXPECT_EQ(cases[2].texture->onePixel() >> 24, 254u);
}

TEST(FrameDraw, AFrameLikeTheLastIsNotDrawnAgain) {
    std::mt19937 random(11);
    RefPtr<Texture> a = picture(random, 10, 10, 255), b = picture(random, 10, 10, 255);
    Canvas canvas(true);
    Renderer& r = *canvas.renderer;
    auto frame = [&](Texture& t, float x) {
        r.beginFrame(kClear);
        r.drawTexture(t, wholeOf(t), Affine::translation(x, 5), wholeOf(t), {}, 255);
        return r.endFrame();
    };
    EXPECT_TRUE(frame(*a, 5));
    EXPECT_FALSE(frame(*a, 5));
    EXPECT_TRUE(frame(*a, 5.5f));  // moved half a pixel
    EXPECT_TRUE(frame(*b, 5.5f));  // another picture in the same place
    EXPECT_FALSE(frame(*b, 5.5f));
    r.forgetLastFrame();  // the window lost what it showed
    EXPECT_TRUE(frame(*b, 5.5f));
}

TEST(FrameDraw, DrawsOffTheTargetDoNotMakeAFrameNew) {
    std::mt19937 random(12);
    RefPtr<Texture> a = picture(random, 10, 10, 255), b = picture(random, 10, 10, 128);
    Canvas canvas(true);
    Renderer& r = *canvas.renderer;
    auto frame = [&](float otherX, bool clipAway) {
        r.beginFrame(kClear);
        r.drawTexture(*a, wholeOf(*a), Affine::translation(5, 5), wholeOf(*a), {}, 255);
        if (clipAway) r.pushClip(Rect(100, 100, 5, 5));
        r.drawTexture(*b, wholeOf(*b), Affine::translation(otherX, 40), wholeOf(*b), {}, 255);
        if (clipAway) r.popClip();
        return r.endFrame();
    };
    EXPECT_TRUE(frame(-500, false));
    EXPECT_FALSE(frame(-900, false));        // moved, but still beside the target
    EXPECT_FALSE(frame(kWidth + 3, false));  // on the other side
    EXPECT_FALSE(frame(20, true));           // on the target, but outside its clip
    EXPECT_TRUE(frame(20, false));           // now it shows
}

TEST(FrameDraw, AFillOfTheColourItsPixelsHoldIsLeftOutOnlyWhereNothingWasDrawnOverThem) {
    std::mt19937 random(13);
    RefPtr<Texture> page = picture(random, 2, 2, 255, true), other = picture(random, 3, 3, 255, true);
    RefPtr<Texture> icon = picture(random, 20, 12, -1);
    auto at = [](Texture& t, float x, float y, float w, float h) {
        return Draw{&t, Affine::translation(x, y) * Affine::scaling(w / 2, h / 2), {}, 255, std::nullopt};
    };
    const std::vector<Draw> draws = {
        at(*page, 0, 0, kWidth, kHeight),                                 // the list's page
        at(*page, 4, 4, 60, 20),                                          // a row on it: left out
        {icon.get(), Affine::translation(8, 40), {}, 255, std::nullopt},  // an icon reaching into the next row
        at(*page, 4, 28, 60, 20),              // that row's fill, over part of the icon: drawn
        at(*other, 70, 4, 30, 30),             // another colour
        at(*page, 75, 10, 10, 10),             // the page's colour on it: drawn
        at(*page, 4.5f, 60.7f, 59.9f, 19.2f),  // a row at a fraction of a pixel: left out
    };
    Canvas frame(true), reference(false);
    drawFrame(*frame.renderer, draws);
    drawThroughSdl(*reference.renderer, draws);
    SDL_Surface* got = frame.renderer->readPixels();
    SDL_Surface* want = reference.renderer->readPixels();
    ASSERT_TRUE(got && want);
    EXPECT_EQ(differingPixels(got, want), 0);
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);
    EXPECT_EQ(frame.renderer->drawCounts().covered, 2u);
}
