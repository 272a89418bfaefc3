// Pictures in memory. A Texture keeps its pixels as an SDL surface and makes
// the renderer's copy when first drawn, so pictures load (and know their size)
// before any renderer exists. SDL's software renderer keeps a texture as a
// surface of its own: there the texture's pixels become the picture's, so
// that each picture is held once; nor is a second copy made as a picture
// decodes, where its channels only need reordering. The cache shares
// textures by full path. Whether a picture is opaque, or one opaque colour,
// is found once as it loads: the renderer leaves out what an opaque picture
// hides and fills a one-colour one.
//
//   eng::Texture* t = eng::TextureCache::instance().addImage("TL/tl_bg.png");  // null when missing
//   eng::Texture* made = eng::Texture::createFromSurface(surface);             // labels, generated art
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/service_slot.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class AlphaRuns;
class Renderer;

class Texture : public Ref {
public:
    // Decodes a PNG or JPEG file (a full path); null when it cannot be read.
    static Texture* createFromFile(const std::string& fullPath);
    // Decodes a PNG or JPEG held in memory (a download); null when it cannot be decoded.
    static Texture* createFromData(const void* bytes, size_t size);
    // Copies the surface's pixels; the caller keeps its surface.
    static Texture* createFromSurface(SDL_Surface* surface);
    // The whole picture stretched to width x height, pixel for pixel what
    // stretched() gives for it, as a texture of its own that names the
    // picture's file (shrunkFrom); null when the picture has no pixels. A
    // stretch of the whole picture to that size that it keeps moves over.
    static Texture* createShrunk(Texture& picture, int width, int height);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::string& getPath() const { return path_; }
    // The file of the picture a shrunk texture was made from; empty for others.
    const std::string& shrunkFrom() const { return shrunkFrom_; }
    // The pixels; null only when memory ran out as a renderer went away.
    SDL_Surface* surface() const { return surface_; }
    // Told apart from every other texture made in this process, even one at the same address.
    uint64_t serial() const { return serial_; }
    // No pixel lets anything below show through (every alpha is 255).
    bool isOpaque() const { return opaque_; }
    // Every pixel is the same opaque colour, oneColor().
    bool isOneOpaqueColor() const { return opaque_ && oneColor_.has_value(); }
    Color4B oneColor() const { return oneColor_.value_or(Color4B{}); }
    // Every pixel is the same, opaque or not: stretched to any size the
    // picture is that pixel (ARGB) everywhere.
    bool isOneColor() const { return oneColor_.has_value(); }
    uint32_t onePixel() const;
    // Where the picture is clear, opaque or in between, row by row; found on
    // the first call (the software blend's), empty without pixels.
    const AlphaRuns& alphaRuns() const;

    // The source rectangle stretched to width x height as SDL's linear scaling
    // does, kept for the next frames that draw it at that size; null when it
    // would take more memory than the picture itself, or none is left.
    SDL_Surface* stretched(const SDL_Rect& source, int width, int height);

    // The renderer's copy, made on first use.
    SDL_Texture* sdlTexture(Renderer& renderer);
    // Called by a renderer that goes away: its copies die with it.
    static void forgetRenderer(uint64_t rendererId);

private:
    // pixelOwner, when given, holds the pixels ownedSurface shows.
    explicit Texture(SDL_Surface* ownedSurface, SDL_Surface* pixelOwner = nullptr);
    void findOpacity();
    // A software renderer's texture holding the pixels, which surface_ then only points at.
    SDL_Texture* shareWithSoftwareRenderer(Renderer& renderer);
    // Destroys the renderer's copy; pixels it held are copied back first.
    void dropRendererCopy();
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* pixelOwner_ = nullptr;  // the decoded picture whose pixels surface_ shows
    SDL_Texture* gpu_ = nullptr;
    bool pixelsInGpu_ = false;  // surface_ points into gpu_'s pixels
    uint64_t gpuOwner_ = 0;
    int width_ = 0, height_ = 0;
    uint64_t serial_ = 0;
    bool opaque_ = false;
    std::optional<Color4B> oneColor_;
    mutable std::unique_ptr<AlphaRuns> alphaRuns_;
    std::string path_;
    std::string shrunkFrom_;
    SDL_Surface* stretched_ = nullptr;
    int stretchedFrom_[4] = {};  // the source rectangle it was stretched from
};

class TextureCache {
public:
    static TextureCache& instance();
    // Looks the name up through the file search paths; logs one line naming
    // the file and gives null when it is missing or unreadable. A name found
    // once is not looked for again until the search paths change. Before the
    // first picture of a frame is decoded, unused ones over the budget go
    // (see trimUnused), except those asked for in this frame.
    Texture* addImage(const std::string& file);
    // The picture (one loaded from a file) shrunk to width x height
    // (Texture::createShrunk), shared and let go like the pictures themselves.
    Texture* addShrunkImage(Texture& picture, int width, int height);
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    // Once pictures were loaded since the last call (or when asked to), drops
    // the least recently asked-for textures nobody else holds, down to a
    // budget of unused pixels. The director calls it after each frame, when
    // every node that draws a texture holds it.
    void trimUnused(bool evenWithoutLoads = false);
    static constexpr size_t kUnusedBudgetBytes = 2u << 20;  // a few pictures: a screen opened again soon loads less
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    friend class ServiceSlot<TextureCache>;
    // The full path of a picture name, from the cache while the search paths are unchanged.
    std::string resolve(const std::string& file);
    // The least recently asked-for textures nobody else holds, last asked
    // for by ask askedUpTo at the latest, down to the budget.
    void dropUnusedOverBudget(uint64_t askedUpTo);

    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastAsked = 0;
    };
    std::unordered_map<std::string, Entry> textures_;
    uint64_t asks_ = 0;
    bool loadedSinceTrim_ = false;
    bool trimmedBeforeLoads_ = false;                        // since the last trimUnused
    uint64_t asksBeforeFrame_ = 0;                           // asks_ at the last trimUnused
    std::unordered_map<std::string, std::string> resolved_;  // picture name -> full path
    std::string resolvedRoot_;
    std::vector<std::string> resolvedPaths_;
};

}  // namespace eng
