// Fonts and glyph caches: see font_library.h.
#include "engine/widgets/font_library.h"

#include "engine/base/log.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace eng {

namespace {

// Finds, opens and caches fonts, and gives out glyph metrics and textures for single characters. A
// request goes from a name to a path (resolve), to a face within the file (faceIndex), to a
// FontFace shared by all sizes (open), and ends as a Font cached by path and point size. Each Font
// keeps its own glyph caches and turns to the library's fallback faces for characters its face
// lacks. Since Fonts share a FontFace, its current size is changing state and has to be set before
// use.
bool isFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

// The file a path ends at: a name that stands in for another font (a link
// named as the game names its font) opens the same face as the font's own path.
std::string fileBehind(const std::string& path) {
    // With an error code canonical() does not throw; a path it cannot resolve is used as given.
    std::error_code error;
    std::filesystem::path file = std::filesystem::canonical(path, error);
    return error ? path : file.string();
}

}  // namespace

// --- FontFace

FontFace::~FontFace() { TTF_CloseFont(ttf_); }

// Several Fonts may use this face at different sizes, so ask again before each use rather than
// keep the pointer. points_ changes only when SDL_ttf accepts the size, so a failed change is
// tried again at the next call.
TTF_Font* FontFace::at(int points) {
    // A size change empties SDL_ttf's glyph cache; the Fonts keep their own.
    if (points != points_ && TTF_SetFontSize(ttf_, points) == 0) points_ = points;
    return ttf_;
}

// --- Font

Font::Font(FontFace& face, std::string path, int size)
    : face_(face),
      path_(std::move(path)),
      size_(size),
      lineSkip_(static_cast<float>(TTF_FontLineSkip(face.at(size)))),
      height_(static_cast<float>(TTF_FontHeight(face.at(size)))),
      ascent_(static_cast<float>(TTF_FontAscent(face.at(size)))) {}

std::string Font::family() const {
    // SDL_ttf returns null for a face without a family name, and a std::string must not be built
    // from null.
    const char* name = TTF_FontFaceFamilyName(face_.any());
    return name ? name : "";
}

namespace {

// Joiners and variation selectors shape their neighbours; they have no ink
// or width of their own in any face.
bool isInvisibleModifier(char32_t c) {
    return (c >= 0x200B && c <= 0x200D) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

const Font::Fallback& Font::fallbackFor(char32_t codePoint) {
    auto it = fallbacks_.find(codePoint);
    if (it != fallbacks_.end()) return it->second;
    Fallback found;
    // Line breaks, blanks and joiners are never drawn; only missing ink falls back.
    if (codePoint > 0x20 && !TTF_GlyphIsProvided32(face_.any(), codePoint)) {
        // Registration order is priority: the first face that has the glyph wins.
        for (const FontLibrary::FallbackFace& face : FontLibrary::instance().fallbackFaces()) {
            const bool colour = face.bitmapSize > 0;
            Font* other = FontLibrary::instance().fallbackFont(face.path, colour ? face.bitmapSize : size_);
            if (!other || !TTF_GlyphIsProvided32(other->face_.any(), codePoint)) continue;
            // A face with a bitmap size is opened at that size and scaled to this one: at size 20
            // with bitmaps of 100 the scale is 0.2. Other faces are opened at this Font's own
            // size, which gives 1.
            found = {other, static_cast<float>(size_) / static_cast<float>(other->size_), colour};
            break;
        }
    }
    // Finding no fallback is remembered too, so the search runs once per code point. The Font's
    // own face then serves the character.
    return fallbacks_.emplace(codePoint, found).first->second;
}

bool Font::isColourGlyph(char32_t codePoint) { return fallbackFor(codePoint).colour; }

const GlyphMetrics& Font::glyph(char32_t codePoint) {
    auto it = metrics_.find(codePoint);
    if (it != metrics_.end()) return it->second;
    const Fallback& fallback = fallbackFor(codePoint);
    // The face is asked for after fallbackFor(), because opening a fallback Font there calls at()
    // and can change the size of a shared FontFace.
    TTF_Font* face = fallback.font ? fallback.font->sized() : sized();
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    GlyphMetrics m;
    if (isInvisibleModifier(codePoint)) return metrics_.emplace(codePoint, m).first->second;
    // When SDL_ttf has no metrics the untouched defaults are cached, so the failure is not tried
    // again.
    if (TTF_GlyphMetrics32(face, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        m.advance = static_cast<float>(advance) * fallback.scale;
        m.minX = static_cast<float>(minx) * fallback.scale;
    }
    return metrics_.emplace(codePoint, m).first->second;
}

namespace {

// A glyph drawn at a fallback face's size, brought to the label's.
SDL_Surface* scaled(SDL_Surface* surface, float scale) {
    // Takes over the surface: it comes back unchanged at scale 1, and otherwise is freed and
    // replaced by a new one, or by null on failure. The caller frees only what is returned.
    if (scale == 1) return surface;
    // SDL_SoftStretchLinear needs two 32-bit surfaces of the same format.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return nullptr;
    // A width of 136 at scale 0.2 is 27.2 and becomes 27. The lower bound of 1 keeps a very thin
    // glyph from rounding to an empty surface.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->w) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->h) * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(argb, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(argb);
    return out;
}

}  // namespace

Texture* Font::glyphTexture(char32_t codePoint) {
    auto it = textures_.find(codePoint);
    if (it != textures_.end()) return it->second.get();
    const Fallback& fallback = fallbackFor(codePoint);
    TTF_Font* face = fallback.font ? fallback.font->sized() : sized();
    RefPtr<Texture> texture;
    // Rendered in white because the cache key is the code point alone, with no text colour in it.
    SDL_Surface* surface = isInvisibleModifier(codePoint)
                               ? nullptr
                               : TTF_RenderGlyph32_Blended(face, codePoint, SDL_Color{255, 255, 255, 255});
    if (surface) surface = scaled(surface, fallback.scale);
    if (surface) {
        texture = Texture::createFromSurface(surface);
        SDL_FreeSurface(surface);
    }
    // Null is cached for characters without ink of their own and for failed renderings, so callers
    // must expect it. The cache holds a reference to the texture; the returned pointer is a plain
    // one.
    return textures_.emplace(codePoint, texture).first->second.get();
}

// --- FontLibrary

FontLibrary& FontLibrary::instance() { return ServiceSlot<FontLibrary>::get(); }

FontLibrary::FontLibrary() {
    // A failed start is only logged; later openings then fail, and font() returns null.
    if (!TTF_WasInit() && TTF_Init() != 0) log::error("Label: cannot start the font engine: %s", TTF_GetError());
}

void FontLibrary::addAlias(std::string name, std::string path) {
    // Drops the answer cached for this name, or the new alias would not be seen. It must come
    // before name is moved from.
    resolved_.erase(name);
    aliases_[std::move(name)] = std::move(path);
}

void FontLibrary::setDefaultFont(std::string path) {
    defaultFont_ = std::move(path);
    // Any cached name may have ended at the old default font, so all are resolved anew.
    resolved_.clear();
}

void FontLibrary::addFallbackFace(std::string path, int bitmapSize) {
    fallbackFaces_.push_back({std::move(path), bitmapSize});
}

void FontLibrary::setPreferredFamily(std::string family) {
    preferredFamily_ = std::move(family);
    // Fonts already open keep their face; only files opened later look again.
    faces_.clear();
}

void FontLibrary::forgetRegistrations() {
    // Only the registrations and what was derived from them go; open Fonts stay, so pointers from
    // font() remain valid, unlike after clear().
    fallbackFaces_.clear();
    faces_.clear();
    resolved_.clear();
    aliases_.clear();
    defaultFont_.clear();
    preferredFamily_.clear();
}

std::string FontLibrary::resolve(std::string_view file) {
    auto known = resolved_.find(file);
    if (known != resolved_.end()) return known->second;
    // No name at all asks for the default font.
    std::string path = file.empty() ? defaultFont_ : FileUtils::instance().fullPathForFilename(file);
    // An alias counts only when no file of that name is found; the default font comes last.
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
    // Stored even when the name was missing, so the warning appears once and not at each lookup.
    resolved_.emplace(std::string(file), path);
    return path;
}

long FontLibrary::faceIndex(const std::string& path) {
    auto known = faces_.find(path);
    if (known != faces_.end()) return known->second;
    // The result is -1 for a file that cannot be opened, 0 when no face has the preferred family,
    // and otherwise the first matching face. If face 2 of a collection of 4 matches, it is 2 and
    // face 3 is not opened. Each outcome is cached.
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
    if (index < 0) return nullptr;
    const std::string file = fileBehind(path);
    // Keyed by the real file and face index, so two linked names and all sizes share one FontFace.
    // The new Font still carries the path it was asked for.
    auto known = openFaces_.find({file, index});
    if (known == openFaces_.end()) {
        TTF_Font* ttf = TTF_OpenFontIndex(file.c_str(), size, index);
        if (!ttf) return nullptr;
        known = openFaces_.emplace(std::make_pair(file, index), std::make_unique<FontFace>(ttf, size)).first;
    }
    return std::make_unique<Font>(*known->second, path, size);
}

Font* FontLibrary::font(std::string_view file, float size) {
    // Sizes are rounded to whole points, so 24.4 and 24 share a Font; anything that rounds below 1
    // becomes 1.
    int points = std::max(1, static_cast<int>(std::lround(size)));
    std::string path = resolve(file);
    auto key = std::make_pair(path, points);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<Font> opened = path.empty() ? nullptr : open(path, points);
    if (!opened && path != defaultFont_) {
        log::warning("Label: cannot open the font '%s'; using the default font", path.c_str());
        // Points the name at the default font, so later calls skip the failed file and the
        // warning. The path check above ends the recursion: the default font itself never retries.
        resolved_[std::string(file)] = defaultFont_;
        return font(std::string_view(), size);
    }
    if (!opened) {
        log::error("Label: cannot open the default font '%s'", defaultFont_.c_str());
        // The failure is cached as null, so it is logged once per size and the caller must handle
        // null.
        return fonts_.emplace(key, nullptr).first->second.get();
    }
    return fonts_.emplace(key, std::move(opened)).first->second.get();
}

Font* FontLibrary::fallbackFont(const std::string& path, int points) {
    auto key = std::make_pair(path, points);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    // A missing fallback face is remembered as null: its characters stay boxes.
    return fonts_.emplace(key, isFile(path) ? open(path, points) : nullptr).first->second.get();
}

void FontLibrary::clear() {
    // Fonts refer to the FontFaces in openFaces_, so they go first. Every Font pointer given out
    // earlier is invalid after this, while aliases, the default font and the fallback list remain.
    fonts_.clear();
    openFaces_.clear();
    faces_.clear();
    resolved_.clear();
}

}  // namespace eng
