// Draws in design units onto an SDL renderer: a window's, or the software
// renderer of an offscreen surface (headless runs). Both take this one path.
//
// Design space has y up; the mapping to pixels is the resolution policy's
// scale, with the visible origin at the bottom-left pixel corner.
//
// Given the surface a software renderer draws into (the headless backend's),
// the renderer blends tinted or translucent pictures drawn at their own size
// into it itself: SDL's arithmetic, bit for bit, several times faster than
// SDL's generic blitter. Scaled and mirrored copies stay with SDL.
//
//   renderer.drawTexture(texture, texture.wholeRect(), world, {0, 0, w, h}, tint, opacity);
//   renderer.pushClip(worldRect); ... renderer.popClip();
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"

#include <cstdint>
#include <vector>

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Texture;

class Renderer {
public:
    // Draws made in one frame (since the last clear), by the path they took.
    struct DrawCounts {
        uint64_t sdlCopies = 0;       // through SDL's renderer
        uint64_t softwareBlends = 0;  // blended into the software target here
    };

    // Takes ownership of the SDL renderer. softwareTarget: the surface a
    // software renderer draws into, not owned; it must outlive the renderer.
    explicit Renderer(SDL_Renderer* sdl, SDL_Surface* softwareTarget = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    uint64_t id() const { return id_; }

    // Pixels per design unit, the design point at the bottom-left pixel, frame size in pixels.
    void setMapping(float scale, Vec2 origin, Size framePixels);
    float scale() const { return scale_; }
    Size framePixels() const { return frame_; }

    void clear(Color4B color = {0, 0, 0, 255});
    // Draws the source rectangle (pixels, top-left origin) of the texture into
    // dest (node space) through the node's world transform. Negative scales flip.
    void drawTexture(Texture& texture, const Rect& sourcePixels, const Affine& world, const Rect& dest, Color3B tint,
                     uint8_t opacity, bool flipX = false, bool flipY = false);
    // Fills a rectangle of node space, blending by the colour's alpha.
    void fillRect(const Affine& world, const Rect& rect, Color4B color);

    // Clips drawing to a rectangle in design space, intersected with the current clip.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Design rectangle to pixel rectangle (x, y of the top-left pixel corner, w, h).
    Rect toPixels(const Rect& worldRect) const;
    // A copy of what has been drawn (ARGB8888); the caller frees it.
    SDL_Surface* readPixels() const;

    const DrawCounts& drawCounts() const { return counts_; }

private:
    void applyClip();
    // The clip rectangle as SDL is given it (whole pixels), false when there is none.
    bool clipPixels(SDL_Rect& out) const;
    // Draws a modulated, unscaled, unflipped copy into the software target;
    // false leaves the drawing to SDL (a scaled copy, another pixel format).
    bool blendInSoftware(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                         uint8_t opacity);

    SDL_Renderer* sdl_;
    SDL_Surface* softwareTarget_;
    uint64_t id_;
    float scale_ = 1;
    Vec2 origin_;
    Size frame_;
    std::vector<Rect> clips_;  // pixel rectangles
    DrawCounts counts_;
};

}  // namespace eng
