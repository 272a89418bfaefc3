// Draws in design units onto an SDL renderer: a window's, or the software
// renderer of an offscreen surface (headless runs). Both take this one path.
//
// Design space has y up; the mapping to pixels is the resolution policy's
// scale, with the visible origin at the bottom-left pixel corner.
//
// Given the surface a software renderer draws into (the headless backend's),
// the renderer blends tinted or translucent pictures drawn at their own size
// into it itself: SDL's arithmetic, bit for bit, several times faster than
// SDL's generic blitter. A picture drawn scaled wholly inside the target is
// stretched once and the stretch kept for the frames after, as SDL would
// stretch it each time; mirrored copies and copies cut by an edge stay with SDL.
//
//   renderer.drawTexture(texture, texture.wholeRect(), world, {0, 0, w, h}, tint, opacity);
//   renderer.pushClip(worldRect); ... renderer.popClip();
//
// A frame (beginFrame ... endFrame, as the director draws) is first written
// down and then drawn back to front's opposite: a draw whose pixels all lie
// under opaque pixels drawn later in the frame is left out, and a picture of
// one opaque colour is filled as a rectangle instead of copied, an opaque
// picture drawn as it is is copied without blending, an opaque fill of the
// colour its place already holds from an earlier fill (a row on its page) is
// left out, and draws that fall outside the target are not written down at
// all. When the list is the same as the last frame's, endFrame draws nothing:
// the target still shows it.
// Drawing into a software target, whose pixels stay from frame to frame, a
// frame redraws only the damage: the rectangles touched by the draws that
// differ from the last frame's (where they were and where they are), each
// redrawn from the bottom with the draws that reach into it, clipped to it;
// a draw SDL would stretch differently when cut widens its rectangle to the
// whole draw, so that the pixels are those of a whole frame. A list scrolled
// (the draws under one clip all moved by the same whole pixels) has its
// pixels moved within the clip instead, and only what the move cannot bring
// is drawn (renderer_scroll.cpp). When the damage passes half the target, or
// nothing can be trusted to be there (no last frame, another clear colour or
// target size), the whole frame is drawn.
// An opaque draw large enough to pay (a wallpaper) is written only where no
// later opaque pixels (a bar, a bubble's opaque interior) replace its own
// (renderer_overdraw.cpp).
// Outside a frame every call draws at once.
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/scene/damage_region.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstdint>
#include <vector>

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
        uint64_t fills = 0;           // rectangles, and one-colour pictures filled as rectangles
        uint64_t covered = 0;         // left out: wholly under opaque pixels drawn later
    };

    // Takes ownership of the SDL renderer. softwareTarget: the surface a
    // software renderer draws into, not owned; it must outlive the renderer.
    explicit Renderer(SDL_Renderer* sdl, SDL_Surface* softwareTarget = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    uint64_t id() const { return id_; }
    // SDL's software renderer, whose textures are plain surfaces in memory.
    bool isSoftware() const { return software_; }

    // Pixels per design unit, the design point at the bottom-left pixel, frame size in pixels.
    void setMapping(float scale, Vec2 origin, Size framePixels);
    float scale() const { return scale_; }
    Size framePixels() const { return frame_; }

    void clear(Color4B color = {0, 0, 0, 255});
    // Starts writing a frame down: it is cleared to the colour when it ends.
    void beginFrame(Color4B clearColor = {0, 0, 0, 255});
    // Draws the frame written down; false when it was the same as the last one
    // drawn, which the target still shows.
    bool endFrame();
    // The next frame is drawn whatever it holds (the window lost its pixels).
    void forgetLastFrame() { haveLastFrame_ = false; }
    // The target shows the last frame drawn (none was forgotten since).
    bool showsLastFrame() const { return haveLastFrame_; }
    // The pixel rectangles of the target the last endFrame drew or moved
    // pixels into (the whole target when it drew the whole frame; none when
    // it drew nothing): all a window needs to show again.
    const std::vector<SDL_Rect>& damage() const { return damage_.rects(); }
    // Draws the source rectangle (pixels, top-left origin) of the texture into
    // dest (node space) through the node's world transform. Negative scales flip.
    void drawTexture(Texture& texture, const Rect& sourcePixels, const Affine& world, const Rect& dest, Color3B tint,
                     uint8_t opacity, bool flipX = false, bool flipY = false);
    // The same for one piece of a picture laid beside others (a nine-slice's):
    // its edges are rounded to whole pixels, so that pieces sharing an edge
    // meet without the pixel's gap that truncating each piece's place and
    // size apart would leave at a fractional scale.
    void drawTexturePiece(Texture& texture, const Rect& sourcePixels, const Affine& world, const Rect& dest,
                          Color3B tint, uint8_t opacity);
    // Fills a rectangle of node space, blending by the colour's alpha.
    void fillRect(const Affine& world, const Rect& rect, Color4B color);
    // False when nothing drawn within the rectangle (node space) through the
    // world transform can touch a pixel of the target inside the clip: a node
    // with many draws there need make none of them.
    bool mayShow(const Affine& world, const Rect& rect) const;

    // Clips drawing to a rectangle in design space, intersected with the current clip.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Design rectangle to pixel rectangle (x, y of the top-left pixel corner, w, h).
    Rect toPixels(const Rect& worldRect) const;
    // A copy of what has been drawn, in the given layout; the caller frees it.
    SDL_Surface* readPixels(uint32_t pixelFormat = SDL_PIXELFORMAT_ARGB8888) const;
    // The software target itself when the frame lies in it unscaled from its
    // top-left pixel (headless), for a reader done before the next draw; null
    // otherwise. Its part frameWidth x frameHeight is the frame.
    SDL_Surface* unscaledTarget() const;

    const DrawCounts& drawCounts() const { return counts_; }

private:
    // One draw of a frame, in pixels, with the clip it was made under.
    struct Command {
        Texture* texture = nullptr;  // null: a filled rectangle
        uint64_t serial = 0;         // the texture's, so that a new one at the same address differs
        SDL_Rect source{};
        SDL_FRect dest{};
        Color4B color{};  // tint and opacity, or the fill colour
        bool flipX = false, flipY = false;
        bool clipped = false;
        SDL_Rect clip{};
    };
    // A draw in pixels: written down in a frame, else drawn at once.
    void submitTexture(Texture& texture, const Rect& sourcePixels, const SDL_FRect& dest, Color3B tint, uint8_t opacity,
                       bool flipX, bool flipY);
    void record(Texture* texture, const SDL_Rect& source, const SDL_FRect& dest, Color4B color, bool flipX, bool flipY);
    static bool sameDraw(const Command& a, const Command& b);
    bool sameAsLastFrame() const;
    // The target's size in pixels.
    SDL_Rect targetBounds() const;
    // Whether the target holds the last frame drawn, so that a frame may draw only what differs.
    bool targetKeepsLastFrame(const SDL_Rect& bounds) const;
    // Gathers the damage against the last frame into damage_; false when the
    // whole frame is to be drawn instead.
    bool findDamage(const SDL_Rect& bounds);
    // With the damage past half the target: draws the frame within one
    // rectangle around it (widened as damage is) into damage_; false, drawing
    // nothing, when that is most of the target.
    bool drawAroundDamage(const SDL_Rect& bounds);
    // The target's pixels within a clip moved by whole pixels: area is where
    // they go (empty: no move), from there less by.
    struct ScrollMove {
        SDL_Rect area{};
        SDL_Point by{};
    };
    // Whether the frame is the last one with the draws under one clip moved
    // by whole pixels (a list scrolled) and moving the pixels there leaves
    // less to draw than damage_ holds (`partial`: damage_ is the frame's
    // damage, else it is to be drawn whole); then damage_ holds what the move
    // leaves to draw.
    bool findScrollMove(const SDL_Rect& bounds, bool partial, ScrollMove& move);
    // The clip and the offset most of the differing draws under one clip moved by; false when none did.
    bool findScrollOffset(SDL_Rect& clip, SDL_Point& by) const;
    // Gathers into damage_ what moving the pixels within the clip by the
    // offset leaves to draw: false when past half the target.
    bool findDamageAfterMove(const SDL_Rect& bounds, const SDL_Rect& clip, SDL_Point by, SDL_Rect& area);
    // False when the target could not be locked: nothing moved.
    bool movePixels(const ScrollMove& move);
    // Whether two draws put the same pixels on the target.
    static bool samePixels(const Command& a, const Command& b);
    // Widens the damage to the whole of every draw that reaches into it but
    // would come out otherwise when cut by it.
    void widenForCutSensitiveDraws(const SDL_Rect& bounds);
    // Whether the draw's pixels within any rectangle are the same drawn clipped to it.
    bool drawnAlikeWhenCut(const Command& command, const SDL_Rect& bounds);
    // Whether a scaled copy is drawn from the picture's kept stretch.
    bool stretchesInSoftware(const Texture& texture, const SDL_Rect& source, const SDL_Rect& to, bool clipped,
                             const SDL_Rect& clip) const;
    // What becomes of each draw within an area of the target.
    enum class Fate : uint8_t { Drawn, Outside, Covered };
    // Finds the draws outside the area and those wholly under opaque pixels
    // drawn after them there; true when one opaque draw covers the whole area,
    // so that clearing it is wasted.
    bool findCovered(std::vector<Fate>& fates, const SDL_Rect& area) const;
    // Whether the draw is an opaque fill (or drawn as one), and its colour and
    // the pixels it writes.
    static bool fillsWith(const Command& command, const SDL_Rect& bounds, Color4B& colour, SDL_Rect& pixels);
    // Leaves out the fills whose pixels hold their colour already: inside an
    // earlier fill of it with nothing drawn over their place between.
    void leaveOutRepeatedFills(std::vector<Fate>& fates, const SDL_Rect& bounds) const;
    // Draws the frame written down within the area; `limited`: only there,
    // else the whole target.
    void drawWithin(const SDL_Rect& area, bool limited);
    // Whether every pixel the draw writes within any rectangle it is cut to
    // is written opaquely by the software target's own copy or fill.
    bool writesOpaquelyWhenCut(const Command& command, const SDL_Rect& bounds);
    // The pixels a draw surely makes opaque, replacing what lay there: an
    // opaque picture's or fill's, or a picture's opaque interior drawn at its
    // size at full opacity; empty when none.
    SDL_Rect opaquePixels(const Command& command) const;
    // The rectangles of the writer's pixels (within `written`) that a later
    // drawn opaque draw replaces, largest first.
    void findOverdrawn(const std::vector<Fate>& fates, size_t writer, const SDL_Rect& written,
                       std::vector<SDL_Rect>& covers) const;
    // Draws the writer within the area where later opaque pixels do not
    // replace its own, part by part; false, drawing nothing, when it is to be
    // drawn whole.
    bool drawOverdrawn(const std::vector<Fate>& fates, size_t writer, const SDL_Rect& area);
    void execute(const Command& command);
    void copyTexture(Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint, uint8_t opacity,
                     bool flipX, bool flipY);
    void fillPixels(const SDL_FRect& dest, Color4B color);
    // Writes the colour as it is over the pixels of the software target
    // within the rectangle, as SDL fills unblended; false leaves it to SDL
    // (no such target, another pixel format).
    bool writeInSoftware(const SDL_Rect& rect, Color4B color);
    void applyClip();
    // The clip rectangle as SDL is given it (whole pixels), false when there is none.
    bool clipPixels(SDL_Rect& out) const;
    // Draws an unscaled, unflipped copy into the software target, blended,
    // tinted or (opaque) copied; false leaves the drawing to SDL (a scaled
    // copy, another pixel format).
    bool blendInSoftware(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                         uint8_t opacity);
    // Draws a scaled, unflipped copy into the software target from a stretch
    // of the picture kept at its size, exactly as SDL would; false leaves it
    // to SDL (a copy cut by the target's edge or its clip, another format).
    bool copyStretchedInSoftware(Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                                 uint8_t opacity);

    SDL_Renderer* sdl_;
    SDL_Surface* softwareTarget_;
    uint64_t id_;
    bool software_ = false;
    float scale_ = 1;
    Vec2 origin_;
    Size frame_;
    std::vector<Rect> clips_;  // pixel rectangles
    DrawCounts counts_;
    bool recording_ = false;
    Color4B clearColor_{};
    std::vector<Command> commands_;
    // The last frame drawn, which the target still shows.
    std::vector<Command> lastCommands_;
    Color4B lastClearColor_{};
    bool haveLastFrame_ = false;
    SDL_Rect lastBounds_{};
    DamageRegion damage_;
    // While a frame is drawn within a damage rectangle: that rectangle, which
    // the software draws keep to as SDL's do to its clip.
    bool limited_ = false;
    SDL_Rect limit_{};
};

}  // namespace eng
