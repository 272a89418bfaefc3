// Line layout: see text_layout.h.
#include "engine/widgets/text_layout.h"

#include "engine/widgets/font_library.h"
#include "engine/widgets/line_breaks.h"

#include <algorithm>

namespace eng {

namespace {

// Advances are whole units; the margin only absorbs float noise, so that a
// text exactly as wide as the box stays on one line.
constexpr float kFitMargin = 0.01f;

// Places segments one after another. x_ is the pen on the current line, whose width is the last
// entry of lineWidths; the constructor adds the first line.
class LineFiller {
public:
    LineFiller(std::u32string_view text, Font& font, float maxWidth, TextLayout& out)
        : text_(text), font_(font), maxWidth_(maxWidth), out_(out) {
        out_.glyphs.resize(text.size());
        out_.lineWidths.push_back(0);
    }

    void segment(size_t begin, size_t end, bool mandatory) {
        float width = 0;
        for (size_t i = begin; i < end; ++i) width += advance(i);
        // With a box of 100 and the pen at 70, a 40 wide segment moves to a new line. The x_ > 0
        // test keeps an over-wide segment from leaving an empty line before it.
        if (wraps() && x_ > 0 && x_ + width > maxWidth_ + kFitMargin) newLine();
        bool tooWide = wraps() && width > maxWidth_ + kFitMargin;
        for (size_t i = begin; i < end; ++i) {
            // Letters 30 wide in a box of 100 are cut after every third, as a fourth would reach
            // 120.
            if (tooWide && x_ > 0 && x_ + advance(i) > maxWidth_ + kFitMargin) newLine();
            place(i);
        }
        // Comes after placing, so the break character belongs to the line it ends.
        if (mandatory) newLine();
    }

private:
    bool wraps() const { return maxWidth_ > 0; }
    float advance(size_t i) const { return isDrawnCharacter(text_[i]) ? font_.glyph(text_[i]).advance : 0; }
    void place(size_t i) {
        PlacedGlyph& g = out_.glyphs[i];
        g.x = x_;
        g.line = static_cast<int>(out_.lineWidths.size()) - 1;
        g.drawn = isDrawnCharacter(text_[i]);
        x_ += advance(i);
        out_.lineWidths.back() = x_;
    }
    void newLine() {
        out_.lineWidths.push_back(0);
        x_ = 0;
    }

    std::u32string_view text_;
    Font& font_;
    float maxWidth_;
    TextLayout& out_;
    float x_ = 0;
};

}  // namespace

float TextLayout::width() const {
    float widest = 0;
    for (float w : lineWidths) widest = std::max(widest, w);
    return widest;
}

bool isDrawnCharacter(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0x2028 && c != 0x2029;
}

TextLayout layOutText(std::u32string_view text, Font& font, float maxWidth) {
    TextLayout layout;
    if (text.empty()) return layout;
    LineFiller filler(text, font, maxWidth, layout);
    size_t begin = 0;
    // Relies on ascending breaks with the last one at the end of the text; glyphs beyond it would
    // keep their default values.
    for (const LineBreak& b : lineBreaks(text)) {
        filler.segment(begin, b.position, b.mandatory);
        begin = b.position;
    }
    return layout;
}

}  // namespace eng
