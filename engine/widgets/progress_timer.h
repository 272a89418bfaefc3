// A progress bar over a sprite: shows the part of the sprite's picture that
// the percentage uncovers, growing from the midpoint along the change rate.
//
//   auto* gauge = eng::ProgressTimer::create(eng::Sprite::create("TL/gauge.png"));
//   gauge->setType(eng::ProgressTimer::Type::Bar);
//   gauge->setMidpoint({0, 0.5f});       // grows from the left edge
//   gauge->setBarChangeRate({1, 0});     // horizontally only
//   gauge->setPercentage(50);            // the left half shows
//
// Midpoint and change rate are fractions of the picture (0..1, y up). A rate
// of 0 on an axis shows the whole picture on that axis. The content size is
// the sprite's; the anchor is the centre.
#pragma once

#include "engine/scene/node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { changeTo(type_, type); }
    Type getType() const { return type_; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    // Clamped to 0-100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // The shown part of the picture, as fractions of it (0..1, y up).
    Rect shownFraction() const;

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "ProgressTimer"; }
    std::string_view pictureName() const override;
    void describe(DumpWriter& writer) const override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace eng
