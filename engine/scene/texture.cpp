// Textures and their cache: see texture.h.
#include "engine/scene/texture.h"

#include "engine/base/log.h"
#include "engine/scene/renderer.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <unordered_set>

namespace eng {

namespace {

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

uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

}  // namespace

Texture::Texture(SDL_Surface* ownedSurface)
    : surface_(ownedSurface), width_(ownedSurface->w), height_(ownedSurface->h), serial_(nextSerial()) {
    liveTextures().insert(this);
    findOpacity();
}

void Texture::findOpacity() {
    if (width_ <= 0 || height_ <= 0 || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const auto* row = static_cast<const uint8_t*>(surface_->pixels);
    uint32_t first;
    std::memcpy(&first, row, 4);
    bool opaque = true, one = true;
    for (int y = 0; y < height_ && opaque; ++y, row += surface_->pitch)
        for (int x = 0; x < width_; ++x) {
            uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            if ((p >> 24) != 0xFF) {
                opaque = false;
                break;
            }
            one = one && p == first;
        }
    opaque_ = opaque;
    if (opaque && one) oneColor_ = Color4B(first >> 16 & 0xFF, first >> 8 & 0xFF, first & 0xFF, 255);
}

Texture::~Texture() {
    liveTextures().erase(this);
    if (gpu_) SDL_DestroyTexture(gpu_);
    SDL_FreeSurface(surface_);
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
    SDL_Surface* argb = toArgb(decoded);
    SDL_FreeSurface(decoded);
    return argb ? autoreleased(new Texture(argb)) : nullptr;
}

Texture* Texture::createFromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* argb = toArgb(surface);
    return argb ? autoreleased(new Texture(argb)) : nullptr;
}

SDL_Texture* Texture::sdlTexture(Renderer& renderer) {
    if (gpu_ && gpuOwner_ == renderer.id()) return gpu_;
    if (gpu_) SDL_DestroyTexture(gpu_);
    gpu_ = SDL_CreateTextureFromSurface(renderer.sdl(), surface_);
    gpuOwner_ = renderer.id();
    if (gpu_) {
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        // Pictures are drawn scaled to the frame (450 pixels for 640 units on a
        // phone-shaped window) and stretched: filter them, as a phone's GPU does.
        SDL_SetTextureScaleMode(gpu_, SDL_ScaleModeLinear);
    }
    return gpu_;
}

void Texture::forgetRenderer(uint64_t rendererId) {
    for (Texture* t : liveTextures())
        if (t->gpu_ && t->gpuOwner_ == rendererId) {
            SDL_DestroyTexture(t->gpu_);
            t->gpu_ = nullptr;
            t->gpuOwner_ = 0;
        }
}

TextureCache& TextureCache::instance() {
    static auto* cache = new TextureCache();
    return *cache;
}

std::string TextureCache::resolve(const std::string& file) {
    const FileUtils& files = FileUtils::instance();
    // Asking the file system costs more than the rest of a list rebuild; a
    // screen names the same pictures again and again.
    if (files.resourceRoot() != resolvedRoot_ || files.searchPaths() != resolvedPaths_) {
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
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    Texture* texture = Texture::createFromFile(path);
    if (!texture) {
        resolved_.erase(file);  // it may be mended, or gone, by the next time
        log::warning("Picture cannot be decoded: %s (%s)", file.c_str(), IMG_GetError());
        return nullptr;
    }
    textures_.emplace(path, RefPtr<Texture>(texture));
    return texture;
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace eng
