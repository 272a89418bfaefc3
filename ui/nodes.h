// Node builders every screen shares: pictures, labels and buttons made and,
// where a parent is given, placed with their z-order in one call. A missing
// picture is a packaging error: the sprite is empty with the engine's log
// line, and a button is an empty one, so that the layout goes on.
//
//   auto* logo = nodes::sprite(root, "opening/2rogo.png", centre, zorder::kTabBackground);
//   auto* name = nodes::label(row, "Ami", 23, nodes::kBlack, {0, 0}, at, zorder::kListText);
//   auto* ok = nodes::button("TL/ok.png", [this](eng::Ref* s) { okBtnCallback(s); });
#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/widgets/widget.h"

namespace eng {
class Label;
class Node;
class Sprite;
}  // namespace eng
class SmartButton;

namespace nodes {

inline constexpr eng::Color4B kBlack{0, 0, 0, 255};
inline constexpr eng::Color4B kGray{166, 166, 166, 255};

eng::Sprite* sprite(const std::string& picture);
eng::Sprite* sprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z);

// A label in the given font, wrapping in box when its width is not zero.
eng::Label* label(const std::string& text, const char* font, float size, eng::Size box = {0, 0});
// A label in the regular font, coloured, anchored and placed.
eng::Label* label(eng::Node* parent, const std::string& text, float size, eng::Color4B colour, eng::Vec2 anchor,
                  eng::Vec2 at, int z);

// A SmartButton from its normal and pressed pictures (no disabled picture), with the click handler.
SmartButton* button(const std::string& normal, const std::string& pressed, eng::ui::Widget::ClickCallback onClick);
// Normal and pressed picture the same.
SmartButton* button(const std::string& picture, eng::ui::Widget::ClickCallback onClick);

// A picture's content size, without making a node for it.
eng::Size pictureSize(const std::string& picture);

}  // namespace nodes
