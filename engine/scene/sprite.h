// A node that shows a picture (or a rectangle of one). Its content size is the
// picture's size in pixels, one design unit per pixel; its anchor point is the
// centre.
//
//   auto* bg = eng::Sprite::create("TL/tl_bg.png");
//   bg->setTexture("TL/tl_bg2.png");           // change of picture; the size follows
//
// A missing picture gives an empty sprite (nothing drawn, zero size) and one
// log line naming the file.
#pragma once

#include "engine/scene/node.h"

#include <string>

namespace eng {

class Texture;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    // rect in pixels from the picture's top-left corner; an empty rect means the whole picture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect = {});

    // False (and an empty sprite) when the picture is missing.
    bool setTexture(const std::string& file);
    void setTexture(Texture* texture, std::string pictureName = {});
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped) { changeTo(flipX_, flipped); }
    void setFlippedY(bool flipped) { changeTo(flipY_, flipped); }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Sprite"; }
    std::string_view pictureName() const override { return picture_; }

protected:
    Sprite();

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string picture_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace eng
