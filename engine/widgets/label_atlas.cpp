// Character-map labels: see label_atlas.h.
#include "engine/widgets/label_atlas.h"

#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

#include <algorithm>

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& stripFile, int glyphWidth, int glyphHeight,
                               int firstChar) {
    LabelAtlas* label = autoreleased(new LabelAtlas());
    label->strip_ = RefPtr<Texture>(TextureCache::instance().addImage(stripFile));
    // Without a picture the name stays empty too, so pictureName() does not report a file that is
    // not drawn.
    label->file_ = label->strip_ ? stripFile : std::string();
    // Negative sizes become 0, and draw() returns on 0 before it would divide by it.
    label->glyphWidth_ = std::max(0, glyphWidth);
    label->glyphHeight_ = std::max(0, glyphHeight);
    label->firstChar_ = firstChar;
    label->setString(text);
    return label;
}

void LabelAtlas::setString(std::string_view text) {
    if (text_ != text) drawChanges::note();
    text_ = text;
    // One cell per byte: "12" with cells 17 wide is 34 wide, and a character of several UTF-8
    // bytes takes several cells.
    setContentSize(
        {static_cast<float>(glyphWidth_ * static_cast<int>(text_.size())), static_cast<float>(glyphHeight_)});
}

void LabelAtlas::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    if (!strip_ || glyphWidth_ == 0 || glyphHeight_ == 0) return;
    int columns = strip_->getPixelsWide() / glyphWidth_;
    int rows = strip_->getPixelsHigh() / glyphHeight_;
    auto w = static_cast<float>(glyphWidth_), h = static_cast<float>(glyphHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative where char is signed.
        int cell = static_cast<unsigned char>(text_[i]) - firstChar_;
        // Zero columns means the strip is narrower than one cell; skipping here also protects the
        // divisions below.
        if (cell < 0 || columns == 0 || cell >= columns * rows) continue;
        // With firstChar '0' and 5 columns, '7' is cell 7: column 2, row 1.
        Rect source(static_cast<float>(cell % columns) * w, static_cast<float>(cell / columns) * h, w, h);
        renderer.drawTexture(*strip_, source, world, Rect(static_cast<float>(i) * w, 0, w, h), getColor(),
                             displayedOpacity);
    }
}

}  // namespace eng
