// TrueType labels: see label.h.
#include "engine/widgets/label.h"

#include "engine/base/utf8.h"
#include "engine/driver/scene_dump.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/widgets/font_library.h"

#include <algorithm>

namespace eng {

namespace {

// Treats both bytes as fractions of 255. The product is worked out as int, so it cannot overflow,
// and the division rounds down: 128 times 128 gives 64, while 255 leaves the other value
// unchanged.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

Color3B multiply(Color3B a, Color3B b) { return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)}; }

const char* name(TextHAlignment h) {
    return h == TextHAlignment::Left ? "left" : h == TextHAlignment::Center ? "center" : "right";
}

const char* name(TextVAlignment v) {
    return v == TextVAlignment::Top ? "top" : v == TextVAlignment::Center ? "center" : "bottom";
}

// One letter of a label: drawn in the label's text colour (times its own
// colour), so that a letter fades on its own while the label sets the colour.
class LetterSprite final : public Sprite {
public:
    // The pointer does not keep the label alive. The label clears it through forgetOwner() when it
    // drops its letters or is destroyed, and draw() then returns early.
    explicit LetterSprite(const Label* owner) : owner_(owner) {}
    void forgetOwner() { owner_ = nullptr; }
    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override {
        Texture* texture = getTexture();
        if (!texture || !owner_) return;
        uint8_t opacity = multiply(displayedOpacity, owner_->getTextColor().a);
        renderer.drawTexture(*texture, getTextureRect(), world, Rect({0, 0}, getContentSize()),
                             multiply(owner_->drawColor(), getColor()), opacity);
    }
    const char* typeName() const override { return "Letter"; }

private:
    const Label* owner_;
};

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The fields are written directly, not through the setters, so a non-empty text is laid out
    // once, by setString(), with all of them in place.
    Label* label = autoreleased(new Label());
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->setString(text);
    return label;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label::~Label() {
    // Letters someone still holds outlive the label; they stop drawing.
    for (Sprite* sprite : letterSprites_)
        if (sprite) static_cast<LetterSprite*>(sprite)->forgetOwner();
}

void Label::setString(std::string_view text) {
    // Screens set their texts every frame; laying out the same text again would
    // make new letters and a frame that differs from the last.
    if (text == text_) return;
    // Both forms come from the sanitized text, so a letter index always means a position in
    // codePoints_, not a byte of text_.
    text_ = utf8::sanitize(text);
    codePoints_ = utf8::decode(text_);
    relayout();
}

void Label::setFont(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // A negative side becomes 0, which relayout() takes as not set: that side then follows the
    // text.
    dimensions_ = {std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    relayout();
}

float Label::getLineHeight() const { return font_ ? font_->lineSkip() + lineSpacing_ : 0; }

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment_ = h;
    vAlignment_ = v;
    relayout();
}

Color3B Label::drawColor() const { return multiply(textColor_.rgb(), getColor()); }

// Rebuilds everything derived from the text, font, box, spacing and alignment, so a setter that
// changes one of these must end here. Afterwards letters_ has exactly one entry per code point,
// which the other methods rely on when they index both together.
void Label::relayout() {
    drawChanges::note();
    font_ = FontLibrary::instance().font(fontFile_, fontSize_);
    layout_ = font_ ? layOutText(codePoints_, *font_, dimensions_.width) : TextLayout();
    int lines = layout_.lineCount();
    float skip = font_ ? font_->lineSkip() : 0;
    float step = skip + lineSpacing_;
    // Spacing counts only between lines: 3 lines with a skip of 30 and spacing -10 give 90 - 20 =
    // 70. Strongly negative spacing could take the sum below zero, hence the clamp.
    float textHeight =
        lines > 0 ? std::max(0.0f, static_cast<float>(lines) * skip + static_cast<float>(lines - 1) * lineSpacing_) : 0;
    float boxWidth = dimensions_.width > 0 ? dimensions_.width : layout_.width();
    float boxHeight = dimensions_.height > 0 ? dimensions_.height : textHeight;
    // The base class is named because Label's own setContentSize() goes through setDimensions()
    // back into relayout() and would recurse without end.
    Node::setContentSize({boxWidth, boxHeight});

    // Height of the first line's top edge, with y growing upwards from the bottom of the box. For
    // a box of 100 and text of 70 it is 100, 85 or 70 for top, centre and bottom.
    float top = vAlignment_ == TextVAlignment::Top      ? boxHeight
                : vAlignment_ == TextVAlignment::Center ? (boxHeight + textHeight) / 2
                                                        : textHeight;
    // A line shows when its baseline lies inside the box: descenders may hang
    // below it, as type does on a phone, so a box sized for n lines of body
    // text shows n lines. Half a unit of slack for rounding onto the edge.
    constexpr float kSlack = 0.5f;
    const float ascent = font_ ? font_->ascent() : 0;
    letters_.assign(codePoints_.size(), Letter{});
    // Marks the bounds as unknown, so that the next glyphBounds() call measures the new layout.
    glyphBounds_.reset();
    // Without a font nothing was placed, and nothing shows.
    for (size_t i = 0; i < layout_.glyphs.size(); ++i) {
        const PlacedGlyph& g = layout_.glyphs[i];
        // Room left over on this line: a 300 wide line in a 340 box leaves 40, so it is indented
        // by 20 when centred and 40 when right-aligned.
        float free = boxWidth - layout_.lineWidths[static_cast<size_t>(g.line)];
        float indent = hAlignment_ == TextHAlignment::Left     ? 0
                       : hAlignment_ == TextHAlignment::Center ? free / 2
                                                               : free;
        float lineTop = top - static_cast<float>(g.line) * step;
        // With a box height of 60, top alignment, a step of 30 and an ascent of 24, the baselines
        // lie at 36, 6 and -24, so the third line is hidden. The second test hides lines that
        // start above the box, as when centred text is taller than it.
        bool inBox = dimensions_.height <= 0 || (lineTop - ascent >= -kSlack && lineTop <= boxHeight + kSlack);
        letters_[i] = {{indent + g.x, lineTop}, g.drawn && inBox};
    }
    // Sprites are remade only if getLetter() has already asked for them. The new ones start
    // afresh: colour, opacity or position set on the old letters is lost, and pointers from
    // earlier getLetter() calls no longer belong to this label.
    if (!letterSprites_.empty()) {
        dropLetters();
        makeLetters();
    }
}

Rect Label::glyphRect(char32_t c, const Letter& letter, const Texture& picture) const {
    Size size = picture.getContentSize();
    // Only ink left of the pen moves the picture: minX -2 with the pen at 10 gives 8, while minX 3
    // leaves it at 10.
    float left = letter.pen.x + std::min(0.0f, font_->glyph(c).minX);
    return {left, letter.pen.y - size.height, size.width, size.height};
}

void Label::dropLetters() {
    for (Sprite* sprite : letterSprites_) {
        if (!sprite) continue;
        // Cut the link before removal, since someone else may still hold the sprite. The cast is
        // sound because makeLetters() alone fills this list, with LetterSprites or null.
        static_cast<LetterSprite*>(sprite)->forgetOwner();
        sprite->removeFromParent(true);
    }
    letterSprites_.clear();
}

void Label::makeLetters() {
    // One slot per code point, null where nothing is drawn. A non-empty list is also the sign that
    // letters exist, which makes draw() leave the drawing to them.
    letterSprites_.assign(codePoints_.size(), nullptr);
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        // A letter is shown only if relayout() had a font to place it with, so font_ is not null
        // when it is used here.
        Texture* picture = letters_[i].shown ? font_->glyphTexture(codePoints_[i]) : nullptr;
        if (!picture) continue;
        auto* sprite = autoreleased(new LetterSprite(this));
        sprite->setTexture(picture);
        Rect r = glyphRect(codePoints_[i], letters_[i], *picture);
        sprite->setPosition(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
        Node::addChild(sprite);
        letterSprites_[i] = sprite;
    }
}

Sprite* Label::getLetter(int index) {
    if (index < 0 || static_cast<size_t>(index) >= codePoints_.size() || !font_) return nullptr;
    if (letterSprites_.empty()) makeLetters();
    return letterSprites_.empty() ? nullptr : letterSprites_[static_cast<size_t>(index)];
}

const std::optional<Rect>& Label::glyphBounds() {
    if (glyphBounds_) return *glyphBounds_;
    std::optional<Rect> bounds;
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        Texture* picture = letters_[i].shown ? font_->glyphTexture(codePoints_[i]) : nullptr;
        if (!picture) continue;
        const Rect r = glyphRect(codePoints_[i], letters_[i], *picture);
        if (!bounds) {
            bounds = r;
            continue;
        }
        const float x0 = std::min(bounds->minX(), r.minX()), y0 = std::min(bounds->minY(), r.minY());
        const float x1 = std::max(bounds->maxX(), r.maxX()), y1 = std::max(bounds->maxY(), r.maxY());
        bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Stores the result even when it is empty, so a label that shows nothing is not searched again
    // until the next layout.
    return *(glyphBounds_ = bounds);
}

void Label::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    // Once letters exist they are children and draw themselves; drawing here as well would show
    // the text twice.
    if (!font_ || !letterSprites_.empty()) return;
    uint8_t opacity = multiply(displayedOpacity, textColor_.a);
    if (opacity == 0) return;
    // A long transcript's rows are mostly scrolled out of its clip: their
    // letters are not looked at one by one.
    const std::optional<Rect>& bounds = glyphBounds();
    if (!bounds || !renderer.mayShow(world, *bounds)) return;
    Color3B tint = drawColor();
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        if (!letters_[i].shown) continue;
        Texture* picture = font_->glyphTexture(codePoints_[i]);
        if (!picture) continue;
        // White leaves the picture's own colours unchanged when multiplied; the opacity still
        // applies.
        const Color3B colour = font_->isColourGlyph(codePoints_[i]) ? Color3B{255, 255, 255} : tint;
        renderer.drawTexture(*picture, Rect({0, 0}, picture->getContentSize()), world,
                             glyphRect(codePoints_[i], letters_[i], *picture), colour, opacity);
    }
}

void Label::describe(DumpWriter& writer) const {
    writer.field("font", std::string_view(fontFile_));
    writer.field("fontSize", static_cast<double>(fontSize_));
    writer.field("dimensions", dimensions_);
    writer.field("lines", getStringNumLines());
    writer.field("hAlign", name(hAlignment_));
    writer.field("vAlign", name(vAlignment_));
    if (lineSpacing_ != 0) writer.field("lineSpacing", static_cast<double>(lineSpacing_));
    writer.beginArray("textColor");
    for (uint8_t c : {textColor_.r, textColor_.g, textColor_.b, textColor_.a}) writer.element(static_cast<double>(c));
    writer.endArray();
}

}  // namespace eng
