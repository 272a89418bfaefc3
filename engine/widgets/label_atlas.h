// A character-map label: each character is a cell of a glyph strip picture,
// cells of glyphWidth x glyphHeight pixels read left to right and top to
// bottom, the first cell showing firstChar.
//
//   auto* badge = eng::LabelAtlas::create("0", "talk/nam_talk_batch.png", 17, 26, '0');
//   badge->setString("12");
//
// Characters outside the strip take their cell's room and draw nothing. The
// content size is (characters x glyphWidth, glyphHeight); the anchor is the
// bottom-left corner.
#pragma once

#include "engine/scene/node.h"

#include <string>

namespace eng {

class Texture;

class LabelAtlas : public Node {
public:
    // An empty label (nothing drawn) when the strip picture is missing.
    static LabelAtlas* create(const std::string& text, const std::string& stripFile, int glyphWidth, int glyphHeight,
                              int firstChar);
    LabelAtlas() = default;

    void setString(std::string_view text);
    const std::string& getString() const { return text_; }

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "LabelAtlas"; }
    std::string_view displayedText() const override { return text_; }
    std::string_view pictureName() const override { return file_; }

private:
    RefPtr<Texture> strip_;
    std::string file_;
    std::string text_;
    int glyphWidth_ = 0, glyphHeight_ = 0;
    int firstChar_ = 0;
};

}  // namespace eng
