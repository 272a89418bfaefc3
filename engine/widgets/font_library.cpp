// Fonts and glyph caches: see font_library.h.
#include "engine/widgets/font_library.h"

#include "engine/base/log.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool isFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

}  // namespace

// --- Font

Font::Font(TTF_Font* ttf, std::string path, int size)
    : ttf_(ttf),
      path_(std::move(path)),
      size_(size),
      lineSkip_(static_cast<float>(TTF_FontLineSkip(ttf))),
      height_(static_cast<float>(TTF_FontHeight(ttf))),
      ascent_(static_cast<float>(TTF_FontAscent(ttf))) {}

Font::~Font() { TTF_CloseFont(ttf_); }

std::string Font::family() const {
    const char* name = TTF_FontFaceFamilyName(ttf_);
    return name ? name : "";
}

const GlyphMetrics& Font::glyph(char32_t codePoint) {
    auto it = metrics_.find(codePoint);
    if (it != metrics_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    GlyphMetrics m;
    if (TTF_GlyphMetrics32(ttf_, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        m.advance = static_cast<float>(advance);
        m.minX = static_cast<float>(minx);
    }
    return metrics_.emplace(codePoint, m).first->second;
}

Texture* Font::glyphTexture(char32_t codePoint) {
    auto it = textures_.find(codePoint);
    if (it != textures_.end()) return it->second.get();
    RefPtr<Texture> texture;
    if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(ttf_, codePoint, SDL_Color{255, 255, 255, 255})) {
        texture = Texture::createFromSurface(surface);
        SDL_FreeSurface(surface);
    }
    return textures_.emplace(codePoint, texture).first->second.get();
}

// --- FontLibrary

FontLibrary& FontLibrary::instance() {
    static auto* library = new FontLibrary();
    return *library;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) log::error("Label: cannot start the font engine: %s", TTF_GetError());
}

void FontLibrary::addAlias(std::string name, std::string path) {
    resolved_.erase(name);
    aliases_[std::move(name)] = std::move(path);
}

void FontLibrary::setDefaultFont(std::string path) {
    defaultFont_ = std::move(path);
    resolved_.clear();
}

void FontLibrary::setPreferredFamily(std::string family) {
    preferredFamily_ = std::move(family);
    // Fonts already open keep their face; only files opened later look again.
    faces_.clear();
}

std::string FontLibrary::resolve(std::string_view file) {
    auto known = resolved_.find(file);
    if (known != resolved_.end()) return known->second;
    // No name at all asks for the default font.
    std::string path = file.empty() ? defaultFont_ : FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        auto alias = aliases_.find(file);
        if (alias != aliases_.end()) {
            path = alias->second;
        } else {
            log::warning("Label: font file '%.*s' is missing; using the default font", static_cast<int>(file.size()),
                         file.data());
            path = defaultFont_;
        }
    }
    resolved_.emplace(std::string(file), path);
    return path;
}

long FontLibrary::faceIndex(const std::string& path) {
    auto known = faces_.find(path);
    if (known != faces_.end()) return known->second;
    long index = -1;
    if (isFile(path)) {
        if (TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 12, 0)) {
            index = 0;
            long faces = TTF_FontFaces(first);
            TTF_CloseFont(first);
            for (long i = 0; i < faces; ++i) {
                TTF_Font* face = TTF_OpenFontIndex(path.c_str(), 12, i);
                const char* family = face ? TTF_FontFaceFamilyName(face) : nullptr;
                bool preferred = family && !preferredFamily_.empty() && family == preferredFamily_;
                if (face) TTF_CloseFont(face);
                if (preferred) {
                    index = i;
                    break;
                }
            }
        }
    }
    faces_.emplace(path, index);
    return index;
}

std::unique_ptr<Font> FontLibrary::open(const std::string& path, int size) {
    long index = faceIndex(path);
    TTF_Font* ttf = index >= 0 ? TTF_OpenFontIndex(path.c_str(), size, index) : nullptr;
    if (!ttf) return nullptr;
    return std::make_unique<Font>(ttf, path, size);
}

Font* FontLibrary::font(std::string_view file, float size) {
    int points = std::max(1, static_cast<int>(std::lround(size)));
    std::string path = resolve(file);
    auto key = std::make_pair(path, points);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<Font> opened = path.empty() ? nullptr : open(path, points);
    if (!opened && path != defaultFont_) {
        log::warning("Label: cannot open the font '%s'; using the default font", path.c_str());
        resolved_[std::string(file)] = defaultFont_;
        return font(std::string_view(), size);
    }
    if (!opened) {
        log::error("Label: cannot open the default font '%s'", defaultFont_.c_str());
        return fonts_.emplace(key, nullptr).first->second.get();
    }
    return fonts_.emplace(key, std::move(opened)).first->second.get();
}

void FontLibrary::clear() {
    fonts_.clear();
    faces_.clear();
    resolved_.clear();
}

}  // namespace eng
