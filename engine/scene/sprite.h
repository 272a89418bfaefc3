// A node that shows a picture (or a rectangle of one). Its content size is the
// picture's size in pixels, one design unit per pixel; its anchor point is the
// centre.
//
//   auto* bg = eng::Sprite::create("TL/tl_bg.png");
//   bg->setTexture("TL/tl_bg2.png");           // change of picture; the size follows
//
// A missing picture gives an empty sprite (nothing drawn, zero size) and one
// log line naming the file.
//
// Drawn by a software renderer wholly on screen and smaller than itself, a
// picture from a file that is larger than the screen is swapped for its
// stretch to the size drawn (getTexture() gives that; the content size stays),
// and the cache lets the full-size pixels go. The frames are the same: the
// renderer draws such a copy from that very stretch.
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
    // Swaps the picture for its stretch to the size it is drawn at, or back.
    void fitPictureToDrawnSize(const Renderer& renderer, const Affine& world, const Rect& dest);

    RefPtr<Texture> texture_;
    Rect rect_;
    std::string picture_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace eng
