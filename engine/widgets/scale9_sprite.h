// A nine-slice picture: the corners keep their size, the edges stretch along
// one axis and the centre along both, so a frame picture fits any box.
//
//   auto* frame = eng::ui::Scale9Sprite::create("opening/frame_top_name.png", {20, 20, 10, 10});
//   frame->setContentSize({456, 65});
//
// capInsets is the centre rectangle in pixels from the picture's top-left
// corner; an empty rectangle takes the middle third each way. A box smaller
// than the corners shrinks them in proportion.
#pragma once

#include "engine/scene/node.h"

#include <string>

namespace eng {
class Texture;
}

namespace eng::ui {

class Scale9Sprite : public Node {
public:
    // An empty sprite (nothing drawn) when the picture is missing.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = {});
    Scale9Sprite();

    bool setTexture(const std::string& file);
    void setCapInsets(const Rect& capInsets) { changeTo(capInsets_, capInsets); }
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getOriginalSize() const;

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Scale9Sprite"; }
    std::string_view pictureName() const override { return file_; }

private:
    RefPtr<Texture> texture_;
    std::string file_;
    Rect capInsets_;
};

}  // namespace eng::ui
