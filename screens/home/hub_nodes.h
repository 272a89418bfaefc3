// Small builders the hub's tabs share: pictures, labels and buttons placed
// with their z-order in one call. A missing picture (a packaging error) gives
// an empty node with the engine's log line instead of a crash.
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

namespace hub_nodes {

inline constexpr const char* kFont = "fonts/HiraProW3.otf";
inline constexpr eng::Color4B kBlack{0, 0, 0, 255};
inline constexpr eng::Color4B kGray{166, 166, 166, 255};

eng::Sprite* sprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z);
eng::Label* label(eng::Node* parent, const std::string& text, float size, eng::Color4B colour, eng::Vec2 anchor,
                  eng::Vec2 at, int z);
// A SmartButton from its normal and pressed pictures, with the click handler.
SmartButton* button(const std::string& normal, const std::string& pressed, eng::ui::Widget::ClickCallback onClick);
// Its content size, without making a node for it.
eng::Size pictureSize(const std::string& picture);

}  // namespace hub_nodes
