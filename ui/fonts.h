// The game's fonts: the two names the screens open, as the application
// package ships them, and the free faces that stand in for them on a desktop
// (Debian's Noto Sans CJK collections), with Noto's symbol and colour emoji
// faces for what those lack. Every label names one of these.
//
//   eng::Label::createWithTTF("你好", fonts::kRegular, 27);
//   fonts::registerFonts();   // once at start, before the first label
#pragma once

#include "engine/widgets/font_library.h"

namespace fonts {

inline constexpr const char* kRegular = "fonts/HiraProW3.otf";
inline constexpr const char* kBold = "fonts/Hiragino Kaku Gothic ProN W6.otf";

inline constexpr const char* kRegularFace = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline constexpr const char* kBoldFace = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
// The collections' face with the simplified Chinese forms the texts are written in.
inline constexpr const char* kFaceFamily = "Noto Sans CJK SC";
// For what the CJK faces lack (symbols, emoji a player types into the name).
// Debian's colour emoji face has one bitmap size, 109.
inline constexpr const char* kSymbolFaces[] = {"/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
                                               "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf"};
inline constexpr const char* kEmojiFace = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline constexpr int kEmojiBitmapSize = 109;

// Tells the engine's font library which face stands in for each name when the
// search paths hold no file of that name, that the regular face is the
// default, and which face of a collection to open. Header-only so that the engine's own tests can use the same table.
inline void registerFonts() {
    eng::FontLibrary& library = eng::FontLibrary::instance();
    library.addAlias(kRegular, kRegularFace);
    library.addAlias(kBold, kBoldFace);
    library.setDefaultFont(kRegularFace);
    library.setPreferredFamily(kFaceFamily);
    if (library.fallbackFaces().empty()) {
        for (const char* face : kSymbolFaces) library.addFallbackFace(face);
        library.addFallbackFace(kEmojiFace, kEmojiBitmapSize);
    }
}

}  // namespace fonts
