// TrueType text: a font file and size, a colour, an optional box (width,
// height) the text wraps in, horizontal and vertical alignment inside that
// box, line spacing and per-letter access.
//
//   auto* name = eng::Label::createWithTTF("你好", "fonts/HiraProW3.otf", 27, {340, 0});
//   name->setTextColor({51, 51, 51, 255});
//   name->setLineSpacing(-10);               // lines 10 units closer
//   int lines = name->getStringNumLines();
//   name->getLetter(0)->setOpacity(0);       // letters are sprites of their own
//
// Content size: the box when it is set (a box height of 0 follows the text),
// else the text's own size. Lines that do not fit a set box height are not
// drawn but still count in getStringNumLines(). Text that is not valid UTF-8
// is shown with U+FFFD in place of the bad bytes. The anchor is the centre.
//
// Letters are made on the first getLetter() call; from then on the label
// draws through them, and every change of text or layout makes them anew.
#pragma once

#include "engine/base/color.h"
#include "engine/scene/node.h"
#include "engine/widgets/text_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Font;
class Sprite;
class Texture;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = {0, 0}, TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    Label();
    ~Label() override;

    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    // Number of letters (code points) of the string.
    int getStringLength() const { return static_cast<int>(codePoints_.size()); }

    void setFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }

    void setTextColor(Color4B color) { changeTo(textColor_, color); }
    Color4B getTextColor() const { return textColor_; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    // A label's content size is its box.
    void setContentSize(Size size) override { setDimensions(size.width, size.height); }

    // Added to the font's line skip; negative values draw lines closer.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }
    float getLineHeight() const;

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    int getStringNumLines() const { return layout_.lineCount(); }
    // The sprite of letter index (a code point index of the string); null for
    // letters without a glyph (line breaks), in lines cut off by the box, or
    // out of range.
    Sprite* getLetter(int index);

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Label"; }
    std::string_view displayedText() const override { return text_; }
    void describe(DumpWriter& writer) const override;

    // The tint a letter is drawn with: text colour times node colour.
    Color3B drawColor() const;

private:
    struct Letter {
        Vec2 pen;            // left end of the glyph's line top, node space
        bool shown = false;  // has a glyph and lies in the box
    };
    void relayout();
    void dropLetters();
    void makeLetters();
    Rect glyphRect(char32_t c, const Letter& letter, const Texture& picture) const;
    // Every glyph's rectangle within, found on the first draw after a layout.
    const std::optional<Rect>& glyphBounds();

    std::string text_;
    std::u32string codePoints_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    float lineSpacing_ = 0;
    Color4B textColor_{255, 255, 255, 255};

    Font* font_ = nullptr;
    TextLayout layout_;
    std::vector<Letter> letters_;
    std::optional<std::optional<Rect>> glyphBounds_;  // unknown, or none when nothing shows
    std::vector<Sprite*> letterSprites_;              // children, one per letter or null; empty until asked for
};

}  // namespace eng
