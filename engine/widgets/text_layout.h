// Lays a text out in lines for a font and an optional wrapping width: every
// code point gets its line and its pen position. Lines break where the
// Unicode rules allow (line_breaks.h); a word wider than the whole line is
// cut between characters. Blanks are measured like any letter, trailing ones
// included, so a text that ends in blanks is wider and may wrap earlier.
//
//   eng::TextLayout layout = eng::layOutText(U"你好，世界", *font, 340);
//   layout.lineCount();  layout.glyphs[3].line;  layout.lineWidths[0];
#pragma once

#include <string_view>
#include <vector>

namespace eng {

class Font;

struct PlacedGlyph {
    float x = 0;  // pen position within its line
    int line = 0;
    bool drawn = false;  // false for line breaks and other control characters
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // one per code point, in text order
    std::vector<float> lineWidths;    // empty for an empty text

    int lineCount() const { return static_cast<int>(lineWidths.size()); }
    float width() const;
};

// Control characters (line breaks, tabs, ...) take no room and draw nothing.
bool isDrawnCharacter(char32_t c);

// maxWidth 0 (or less) means no wrapping: lines end only at line breaks.
TextLayout layOutText(std::u32string_view text, Font& font, float maxWidth);

}  // namespace eng
