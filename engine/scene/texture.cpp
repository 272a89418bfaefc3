// Textures and their cache: see texture.h.
#include "engine/scene/texture.h"

#include "engine/base/log.h"
#include "engine/scene/alpha_runs.h"
#include "engine/scene/renderer.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

namespace eng {

namespace {

// Decodes pictures into ARGB surfaces, gives each a renderer copy on demand, and shares loaded
// ones by full path. Constructed textures register in this set, so a departing renderer can have
// its copies dropped while the pixels are kept. Under a software renderer the surface becomes a
// view into the SDL texture's memory, which fixes the order of copying and freeing. The set and
// the cache are allocated once and never deleted, so textures destroyed at exit can still reach
// them.
std::unordered_set<Texture*>& liveTextures() {
    static auto* live = new std::unordered_set<Texture*>();
    return *live;
}

void initImageLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// The renderers draw fastest from 32-bit ARGB with straight alpha.
SDL_Surface* toArgb(SDL_Surface* surface) { return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0); }

// A decoded picture as 32-bit ARGB. One whose four channels come in another
// order (a PNG with alpha) is reordered where it lies, so that no second
// copy is held beside it while it converts (4.7 MB for a 768 x 1536
// picture); the returned view then shows the pixels *owner keeps. Others are
// converted to a copy, and *owner is null.
SDL_Surface* toArgbInPlace(SDL_Surface* decoded, SDL_Surface** owner) {
    *owner = nullptr;
    const uint32_t format = decoded->format->format;
    if (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) return toArgb(decoded);
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(decoded->pixels, decoded->w, decoded->h, 32, decoded->pitch,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!view) return nullptr;
    if (format == SDL_PIXELFORMAT_ABGR8888) {
        auto* row = static_cast<uint8_t*>(decoded->pixels);
        for (int y = 0; y < decoded->h; ++y, row += decoded->pitch)
            for (int x = 0; x < decoded->w; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                p = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);  // red and blue trade places
                std::memcpy(row + 4 * x, &p, 4);
            }
    }
    *owner = decoded;
    return view;
}

// The source rectangle of a picture stretched to width x height as SDL's
// software renderer stretches a scaled copy; null when out of memory.
SDL_Surface* stretchLinear(SDL_Surface* picture, SDL_Rect source, int width, int height) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format);
    if (out && SDL_SoftStretchLinear(picture, &source, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    return out;
}

// Counts from 1, so the field's initial 0 never belongs to a constructed texture.
uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

}  // namespace

Texture::Texture(SDL_Surface* ownedSurface, SDL_Surface* pixelOwner)
    : surface_(ownedSurface),
      pixelOwner_(pixelOwner),
      width_(ownedSurface->w),
      height_(ownedSurface->h),
      serial_(nextSerial()) {
    liveTextures().insert(this);
    findOpacity();
}

void Texture::findOpacity() {
    if (width_ <= 0 || height_ <= 0 || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const auto* row = static_cast<const uint8_t*>(surface_->pixels);
    uint32_t first;
    std::memcpy(&first, row, 4);
    bool opaque = true, one = true;
    for (int y = 0; y < height_ && (opaque || one); ++y, row += surface_->pitch)
        for (int x = 0; x < width_; ++x) {
            uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            opaque = opaque && (p >> 24) == 0xFF;
            one = one && p == first;
            if (!opaque && !one) break;
        }
    opaque_ = opaque;
    if (one)
        oneColor_ = Color4B(first >> 16 & 0xFF, first >> 8 & 0xFF, first & 0xFF, static_cast<uint8_t>(first >> 24));
}

uint32_t Texture::onePixel() const {
    const Color4B c = oneColor();
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

const AlphaRuns& Texture::alphaRuns() const {
    if (!alphaRuns_) {
        // The pixels never change once made: the runs hold as long as the texture.
        alphaRuns_ = std::make_unique<AlphaRuns>(
            surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888
                ? AlphaRuns::of(static_cast<const uint8_t*>(surface_->pixels), surface_->pitch, width_, height_)
                : AlphaRuns{});
    }
    return *alphaRuns_;
}

Texture::~Texture() {
    liveTextures().erase(this);
    SDL_FreeSurface(stretched_);
    // A surface over the texture's pixels, or over the decoded picture's, does not free them.
    SDL_FreeSurface(surface_);
    SDL_FreeSurface(pixelOwner_);
    if (gpu_) SDL_DestroyTexture(gpu_);
}

Texture* Texture::createFromFile(const std::string& fullPath) {
    auto bytes = FileUtils::instance().readBytes(fullPath);
    if (!bytes) return nullptr;
    Texture* texture = createFromData(bytes->data(), bytes->size());
    if (texture) texture->path_ = fullPath;
    return texture;
}

Texture* Texture::createFromData(const void* bytes, size_t size) {
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    initImageLoader();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) return nullptr;
    SDL_Surface* owner = nullptr;
    SDL_Surface* argb = toArgbInPlace(decoded, &owner);
    if (!owner) SDL_FreeSurface(decoded);
    if (!argb) SDL_FreeSurface(owner);
    return argb ? autoreleased(new Texture(argb, owner)) : nullptr;
}

Texture* Texture::createFromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* argb = toArgb(surface);
    return argb ? autoreleased(new Texture(argb)) : nullptr;
}

Texture* Texture::createShrunk(Texture& picture, int width, int height) {
    if (!picture.surface_ || width <= 0 || height <= 0) return nullptr;
    const int whole[4] = {0, 0, picture.width_, picture.height_};
    SDL_Surface* shrunk = nullptr;
    // The picture is drawn at that size until now: the same pixels need not be held twice.
    if (picture.stretched_ && picture.stretched_->w == width && picture.stretched_->h == height &&
        std::equal(whole, whole + 4, picture.stretchedFrom_))
        std::swap(shrunk, picture.stretched_);
    else
        shrunk = stretchLinear(picture.surface_, {0, 0, picture.width_, picture.height_}, width, height);
    if (!shrunk) return nullptr;
    auto* texture = new Texture(shrunk);
    texture->shrunkFrom_ = picture.path_;
    return autoreleased(texture);
}

// A copy serves only the renderer whose id it was made for. Another renderer first makes the old
// copy go, which brings shared pixels back into surface_ to build the new one from. A failed
// creation leaves gpu_ null, so the next call tries again.
SDL_Texture* Texture::sdlTexture(Renderer& renderer) {
    if (gpu_ && gpuOwner_ == renderer.id()) return gpu_;
    dropRendererCopy();
    gpu_ = renderer.isSoftware() ? shareWithSoftwareRenderer(renderer) : nullptr;
    // Used for hardware renderers and when sharing failed; surface_ then keeps pixels of its own.
    if (!gpu_) gpu_ = SDL_CreateTextureFromSurface(renderer.sdl(), surface_);
    gpuOwner_ = renderer.id();
    if (gpu_) {
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        // Pictures are drawn scaled to the frame (450 pixels for 640 units on a
        // phone-shaped window) and stretched: filter them, as a phone's GPU does.
        SDL_SetTextureScaleMode(gpu_, SDL_ScaleModeLinear);
    }
    return gpu_;
}

SDL_Surface* Texture::stretched(const SDL_Rect& source, int width, int height) {
    const int from[4] = {source.x, source.y, source.w, source.h};
    if (stretched_ && stretched_->w == width && stretched_->h == height && std::equal(from, from + 4, stretchedFrom_))
        return stretched_;
    // Icons and wallpapers drawn smaller than they are pay; a picture blown up
    // far beyond its size is left to SDL.
    constexpr int64_t kSmallPixels = 128 * 128;
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (!surface_ || width <= 0 || height <= 0 ||
        pixels > std::max(kSmallPixels, static_cast<int64_t>(source.w) * source.h))
        return nullptr;
    SDL_FreeSurface(stretched_);
    stretched_ = stretchLinear(surface_, source, width, height);
    if (stretched_) std::copy(from, from + 4, stretchedFrom_);
    return stretched_;
}

SDL_Texture* Texture::shareWithSoftwareRenderer(Renderer& renderer) {
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    // A streaming texture of the software renderer lends out its surface's
    // pixels for good (locking copies nothing), and draws exactly as a static
    // one of a format with alpha.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* view = nullptr;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width_, height_, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        if (view) {
            const auto* from = static_cast<const uint8_t*>(surface_->pixels);
            auto* to = static_cast<uint8_t*>(pixels);
            for (int y = 0; y < height_; ++y)
                std::memcpy(to + y * pitch, from + y * surface_->pitch, static_cast<size_t>(width_) * 4);
        }
        SDL_UnlockTexture(texture);
    }
    if (!view) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_FreeSurface(surface_);
    SDL_FreeSurface(pixelOwner_);
    pixelOwner_ = nullptr;
    surface_ = view;
    pixelsInGpu_ = true;
    return texture;
}

void Texture::dropRendererCopy() {
    if (!gpu_) return;
    if (pixelsInGpu_) {
        // The pixels outlive the renderer: take them back (none when memory ran out).
        SDL_Surface* own = SDL_ConvertSurface(surface_, surface_->format, 0);
        if (!own) log::error("Texture: no memory to keep a %dx%d picture", width_, height_);
        SDL_FreeSurface(surface_);
        surface_ = own;
        pixelsInGpu_ = false;
    }
    SDL_DestroyTexture(gpu_);
    gpu_ = nullptr;
    gpuOwner_ = 0;
}

// Must run while the SDL renderer still exists, since dropping a copy may read its pixels.
// Dropping does not change the set, so the loop stays valid.
void Texture::forgetRenderer(uint64_t rendererId) {
    for (Texture* t : liveTextures())
        if (t->gpu_ && t->gpuOwner_ == rendererId) t->dropRendererCopy();
}

TextureCache& TextureCache::instance() { return ServiceSlot<TextureCache>::get(); }

std::string TextureCache::resolve(const std::string& file) {
    const FileUtils& files = FileUtils::instance();
    // Asking the file system costs more than the rest of a list rebuild; a
    // screen names the same pictures again and again.
    if (files.resourceRoot() != resolvedRoot_ || files.searchPaths() != resolvedPaths_) {
        // The same name may now lead to another file. Loaded textures stay, as they are keyed by
        // full path.
        resolved_.clear();
        resolvedRoot_ = files.resourceRoot();
        resolvedPaths_ = files.searchPaths();
    }
    if (auto it = resolved_.find(file); it != resolved_.end()) return it->second;
    std::string path = files.fullPathForFilename(file);
    // A missing picture may be written later: only found ones are kept.
    if (!path.empty()) resolved_.emplace(file, path);
    return path;
}

Texture* TextureCache::addImage(const std::string& file) {
    std::string path = resolve(file);
    if (path.empty()) {
        log::warning("Picture not found: %s", file.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) {
        it->second.lastAsked = ++asks_;
        return it->second.texture.get();
    }
    // Pictures nobody draws any more make room before the new ones of a
    // screen are decoded, not after: once a frame, at its first new picture.
    // One asked for in this frame may be in a caller's hands still, unheld.
    if (!trimmedBeforeLoads_) {
        dropUnusedOverBudget(asksBeforeFrame_);
        trimmedBeforeLoads_ = true;
    }
    Texture* texture = Texture::createFromFile(path);
    if (!texture) {
        resolved_.erase(file);  // it may be mended, or gone, by the next time
        log::warning("Picture cannot be decoded: %s (%s)", file.c_str(), IMG_GetError());
        return nullptr;
    }
    textures_.emplace(path, Entry{RefPtr<Texture>(texture), ++asks_});
    loadedSinceTrim_ = true;
    return texture;
}

Texture* TextureCache::addShrunkImage(Texture& picture, int width, int height) {
    if (picture.getPath().empty()) return nullptr;
    // No file path holds a line break: the key names no picture.
    const std::string key = picture.getPath() + "\n" + std::to_string(width) + "x" + std::to_string(height);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastAsked = ++asks_;
        return it->second.texture.get();
    }
    Texture* shrunk = Texture::createShrunk(picture, width, height);
    if (!shrunk) return nullptr;
    textures_.emplace(key, Entry{RefPtr<Texture>(shrunk), ++asks_});
    // The picture itself may now be one nobody draws.
    loadedSinceTrim_ = true;
    return shrunk;
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own reference.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.texture->referenceCount() == 1; });
}

void TextureCache::trimUnused(bool evenWithoutLoads) {
    trimmedBeforeLoads_ = false;
    asksBeforeFrame_ = asks_;
    if (!loadedSinceTrim_ && !evenWithoutLoads) return;
    loadedSinceTrim_ = false;
    dropUnusedOverBudget(asks_);
}

void TextureCache::dropUnusedOverBudget(uint64_t askedUpTo) {
    std::vector<std::pair<uint64_t, std::string>> unused;  // last asked, path
    size_t bytes = 0;
    for (const auto& [path, entry] : textures_)
        if (entry.texture->referenceCount() == 1 && entry.lastAsked <= askedUpTo) {
            unused.emplace_back(entry.lastAsked, path);
            bytes += static_cast<size_t>(entry.texture->getPixelsWide()) *
                     static_cast<size_t>(entry.texture->getPixelsHigh()) * 4;
        }
    std::sort(unused.begin(), unused.end());
    for (const auto& [lastAsked, path] : unused) {
        if (bytes <= kUnusedBudgetBytes) break;
        auto it = textures_.find(path);
        bytes -= static_cast<size_t>(it->second.texture->getPixelsWide()) *
                 static_cast<size_t>(it->second.texture->getPixelsHigh()) * 4;
        textures_.erase(it);
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace eng
