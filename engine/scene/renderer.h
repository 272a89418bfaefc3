// Draws in design units onto an SDL renderer: a window's, or the software
// renderer of an offscreen surface (headless runs). Both take this one path.
//
// Design space has y up; the mapping to pixels is the resolution policy's
// scale, with the visible origin at the bottom-left pixel corner.
//
//   renderer.drawTexture(texture, texture.wholeRect(), world, {0, 0, w, h}, tint, opacity);
//   renderer.pushClip(worldRect); ... renderer.popClip();
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Texture;

class Renderer {
public:
    // Takes ownership of the SDL renderer.
    explicit Renderer(SDL_Renderer* sdl);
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
    void drawTexture(Texture& texture, const Rect& sourcePixels, const Affine& world, const Rect& dest,
                     Color3B tint, uint8_t opacity, bool flipX = false, bool flipY = false);
    // Fills a rectangle of node space, blending by the colour's alpha.
    void fillRect(const Affine& world, const Rect& rect, Color4B color);

    // Clips drawing to a rectangle in design space, intersected with the current clip.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Design rectangle to pixel rectangle (x, y of the top-left pixel corner, w, h).
    Rect toPixels(const Rect& worldRect) const;
    // A copy of what has been drawn (ARGB8888); the caller frees it.
    SDL_Surface* readPixels() const;

private:
    void applyClip();

    SDL_Renderer* sdl_;
    uint64_t id_;
    float scale_ = 1;
    Vec2 origin_;
    Size frame_;
    std::vector<Rect> clips_;  // pixel rectangles
};

}  // namespace eng
