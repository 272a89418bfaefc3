// Small builders the chat screen's files share: pictures, buttons and labels
// made the way every part of the screen makes them, and the texts the
// transcript and the mail derive from conversation data.
//
//   auto* bubble = talk::sprite("TL/tl_fukidashi_1.png");
//   auto* icon = talk::button("talk/talk_icon/talk_icon_F_01.png", [this](eng::Ref* s) { iconBtnCallback(s); });
//   auto* text = talk::label("hello", talk::kFontW3, 27, {340, 1000});
//   std::string hhmm = talk::clockText(20240131093000);   // "09 : 30"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/geometry.h"
#include "engine/widgets/widget.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class SmartButton;

namespace talk {

inline constexpr const char* kFontW3 = "fonts/HiraProW3.otf";
inline constexpr const char* kFontW6 = "fonts/Hiragino Kaku Gothic ProN W6.otf";

eng::Sprite* sprite(const std::string& picture);
// Normal and pressed picture the same, no disabled picture; the click runs onClick.
SmartButton* button(const std::string& picture, eng::ui::Widget::ClickCallback onClick);
SmartButton* button(const std::string& normal, const std::string& pressed, eng::ui::Widget::ClickCallback onClick);
eng::Label* label(const std::string& text, const char* font, float size, eng::Size box = {0, 0});

// printf-style formatting into a std::string.
std::string format(const char* pattern, int value);
std::string format(const char* pattern, const std::string& value);

// The hour and minute of a calendar stamp YYYYMMDDhhmmss as "hh : mm"
// (characters 8-11 of its decimal text, a blank colon blank after the hour).
std::string clockText(int64_t calendarStamp);

// "%d%" of the affection value.
std::string motionText(int motion);

}  // namespace talk

namespace talk {

// The text after the partner's name in the good-ending title and dialog, by
// the partner's character number (1-10) and the player's gender code.
const char* endingSuffix(bool playerIsFemale, int characterNumber);

}  // namespace talk
