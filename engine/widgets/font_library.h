// TrueType fonts for labels: one Font per file and size, with its glyph
// metrics and glyph pictures cached, so that laying a label out again only
// reads tables. The Fonts of one file share one opened face, set to the size
// of the Font that uses it: a CJK face holds over two megabytes of tables. A
// link to a font file is that file: both names share its face.
//
//   eng::FontLibrary::instance().addAlias("fonts/Title.otf", "/usr/share/fonts/.../Bold.ttc");
//   eng::FontLibrary::instance().setDefaultFont("/usr/share/fonts/.../Regular.ttc");
//   eng::Font* font = eng::FontLibrary::instance().font("fonts/Title.otf", 27);
//   float advance = font->glyph(U'あ').advance;      // 27 at size 27 in a CJK face
//   eng::Texture* picture = font->glyphTexture(U'あ');  // white, tinted when drawn
//
// A name is looked up through the file search paths first; when no file has
// that name, a registered alias gives the file that stands in for it. A font
// collection opens on the face of the preferred family when it has one (a CJK
// collection's first face may draw Chinese characters in their Japanese
// forms). A missing or unreadable file falls back to the default font with
// one log line. The application registers its aliases, default font and
// preferred family at start.
#pragma once

#include "engine/base/ref.h"
#include "engine/base/service_slot.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Texture;

// An opened font file, shared by its Fonts of every size.
class FontFace {
public:
    // ttf: opened at that many points.
    FontFace(TTF_Font* ttf, int points) : ttf_(ttf), points_(points) {}
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    // The face at a size in points, for the next metric or picture asked of it.
    TTF_Font* at(int points);
    // For what no size changes: family names, which characters it has.
    TTF_Font* any() const { return ttf_; }

private:
    TTF_Font* ttf_;
    int points_;
};

struct GlyphMetrics {
    float advance = 0;
    // Left edge of the ink relative to the pen; a glyph picture starts at
    // min(0, minX) from the pen, because the rasteriser shifts ink that
    // reaches left of the pen into the picture.
    float minX = 0;
};

class Font {
public:
    Font(FontFace& face, std::string path, int size);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int size() const { return size_; }
    const std::string& path() const { return path_; }
    // Family name of the opened face, e.g. "Noto Sans CJK SC".
    std::string family() const;
    // Distance between the tops of two lines, and the height of a glyph picture.
    float lineSkip() const { return lineSkip_; }
    float height() const { return height_; }
    // From the top of a line to its baseline.
    float ascent() const { return ascent_; }

    // A character this face lacks comes from the first fallback face that
    // has it (symbols, then colour emoji), scaled to this size.
    const GlyphMetrics& glyph(char32_t codePoint);
    // White picture of the glyph, as tall as height(); null for an empty one.
    // A colour emoji's picture is in its own colours (see isColourGlyph).
    Texture* glyphTexture(char32_t codePoint);
    // True for a glyph drawn in its own colours, which no text colour tints.
    bool isColourGlyph(char32_t codePoint);

private:
    struct Fallback {
        Font* font = nullptr;  // null: this face has the glyph (or none has)
        float scale = 1;
        bool colour = false;
    };
    const Fallback& fallbackFor(char32_t codePoint);

    // The shared face at this Font's size.
    TTF_Font* sized() { return face_.at(size_); }

    FontFace& face_;
    std::string path_;
    int size_;
    float lineSkip_;
    float height_;
    float ascent_;
    std::unordered_map<char32_t, GlyphMetrics> metrics_;
    std::unordered_map<char32_t, RefPtr<Texture>> textures_;
    std::unordered_map<char32_t, Fallback> fallbacks_;
};

class FontLibrary {
public:
    static FontLibrary& instance();

    // The file that stands in for a font name no search path holds.
    void addAlias(std::string name, std::string path);
    // The font of an empty name and of names that resolve to nothing.
    void setDefaultFont(std::string path);
    // The face a font collection opens on, by family name; without one, or
    // when a collection has no such face, its first face.
    void setPreferredFamily(std::string family);
    // Back to no aliases, default font, fallback faces or preferred family.
    // The fonts already open stay, for the labels that point at them.
    void forgetRegistrations();
    // A face for the characters the named faces lack, tried in the order
    // added. bitmapSize: the one size a bitmap face (colour emoji) opens at;
    // its glyphs are drawn at that size, scaled to the label's and never tinted.
    void addFallbackFace(std::string path, int bitmapSize = 0);
    struct FallbackFace {
        std::string path;
        int bitmapSize = 0;
    };
    const std::vector<FallbackFace>& fallbackFaces() const { return fallbackFaces_; }

    // The font for a file name as the screens give it (looked up through the
    // file search paths; an empty name is the default font) at a size in
    // design units; null only when not even the default font can be opened.
    Font* font(std::string_view file, float size);
    // Full path a file name resolves to (after the fallbacks).
    std::string resolve(std::string_view file);
    // A fallback face at a size in points; null when it is not installed.
    Font* fallbackFont(const std::string& path, int points);
    // Forgets every font and glyph, keeping the aliases and the default (tests).
    void clear();
    // Font files open, each with its tables (most of the memory fonts take).
    size_t facesOpen() const { return openFaces_.size(); }

private:
    friend class ServiceSlot<FontLibrary>;
    FontLibrary();
    // Face index of the preferred family in a file, -1 when the file cannot be opened.
    long faceIndex(const std::string& path);
    std::unique_ptr<Font> open(const std::string& path, int size);

    // Declared before the Fonts that use them, so that they are closed after them.
    std::map<std::pair<std::string, long>, std::unique_ptr<FontFace>> openFaces_;  // by real file and face index
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
    std::vector<FallbackFace> fallbackFaces_;
    std::map<std::string, long, std::less<>> faces_;
    std::map<std::string, std::string, std::less<>> resolved_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::string defaultFont_;
    std::string preferredFamily_;
};

}  // namespace eng
