// Builders shared by the chat screen's files; see talk_parts.h.
#include "screens/talk/talk_parts.h"

#include <cstdio>

#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "ui/smart_button.h"

namespace talk {

eng::Sprite* sprite(const std::string& picture) { return eng::Sprite::create(picture); }

SmartButton* button(const std::string& picture, eng::ui::Widget::ClickCallback onClick) {
    return button(picture, picture, std::move(onClick));
}

SmartButton* button(const std::string& normal, const std::string& pressed, eng::ui::Widget::ClickCallback onClick) {
    SmartButton* b = SmartButton::create(normal, pressed, "", eng::ui::Widget::TextureResType::Local);
    // A missing picture is a packaging error; an empty button keeps the layout going.
    if (!b) b = SmartButton::create();
    b->addClickEventListener(std::move(onClick));
    return b;
}

eng::Label* label(const std::string& text, const char* font, float size, eng::Size box) {
    return eng::Label::createWithTTF(text, font, size, box);
}

std::string format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string format(const char* pattern, const std::string& value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value.c_str());
    return text;
}

std::string clockText(int64_t calendarStamp) {
    const std::string digits = std::to_string(static_cast<long long>(calendarStamp));
    // Stamps shorter than a calendar text show what they have instead of failing.
    std::string hhmm = digits.size() > 8 ? digits.substr(8, 4) : std::string();
    if (hhmm.size() >= 2) hhmm.insert(2, " : ");
    return hhmm;
}

std::string motionText(int motion) { return std::to_string(motion) + "%"; }

}  // namespace talk

namespace talk {

const char* endingSuffix(bool playerIsFemale, int n) {
    constexpr const char* kInvitation = "的邀请…？         ";
    constexpr const char* kSecret = "的秘密…   ";
    constexpr const char* kSurprise = "送来的惊喜！         ";
    if (playerIsFemale) {
        if (n == 3 || n == 9) return kInvitation;
        if (n == 4 || n == 6 || n == 8) return kSecret;
        return kSurprise;
    }
    if (n == 4 || n == 5) return kInvitation;
    if (n == 1 || n == 3 || n == 6 || n == 7 || n == 9) return kSecret;
    return kSurprise;
}

}  // namespace talk
