#include "ui/toast.h"

#include <algorithm>


#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "engine/scene/overlay.h"
#include "engine/scene/renderer.h"
#include "engine/widgets/label.h"
#include "ui/fonts.h"
#include "ui/screen_metrics.h"

namespace {

constexpr float kFadeSeconds = 0.25f;
constexpr float kTextSize = 26;
constexpr float kPadX = 32, kPadY = 18;
// Above the hub's tab bar and a chat's reply button, as a phone's toast sits above its navigation bar.
constexpr float kBottomGap = 230;
constexpr eng::Color4B kStrip{40, 40, 44, 225};
constexpr eng::Color4B kTextColour{255, 255, 255, 255};
constexpr int kToastZ = 1000;

// The strip behind the text; the label, its child, fades with it.
class ToastStrip : public eng::Node {
public:
    static ToastStrip* create() {
        auto* strip = new ToastStrip();
        strip->autorelease();
        return strip;
    }
    void draw(eng::Renderer& renderer, const eng::Affine& world, uint8_t displayedOpacity) override {
        const eng::Size s = getContentSize();
        eng::Color4B colour = kStrip;
        colour.a = static_cast<uint8_t>(colour.a * displayedOpacity / 255);
        // Rounded corners from rectangles that do not overlap (the strip is
        // translucent): the middle, the two sides, and a step into each corner.
        const float r = std::min(12.0f, s.height / 2), step = r / 3;
        renderer.fillRect(world, eng::Rect(r, 0, s.width - 2 * r, s.height), colour);
        for (float x : {0.0f, s.width - r}) renderer.fillRect(world, eng::Rect(x, r, r, s.height - 2 * r), colour);
        for (float x : {step, s.width - r})
            for (float y : {step, s.height - r}) renderer.fillRect(world, eng::Rect(x, y, r - step, r - step), colour);
    }
    const char* typeName() const override { return "Toast"; }
};

// Held until the next toast, so that a toast gone by itself is never mistaken for another.
eng::RefPtr<eng::Node>& showing() {
    static auto* toast = new eng::RefPtr<eng::Node>();
    return *toast;
}

}  // namespace

void showToast(const std::string& text, ToastLength length) {
    eng::Overlay& overlay = eng::Overlay::instance();
    if (showing() && overlay.contains(showing().get())) overlay.remove(showing().get());

    const float maxWidth = ScreenMetrics::SCREEN_SIZE.x * 0.8f;
    eng::Label* label = eng::Label::createWithTTF(text, fonts::kRegular, kTextSize);
    if (!label) return;
    label->setTextColor(kTextColour);
    if (label->getContentSize().width > maxWidth) label->setDimensions(maxWidth, 0);
    label->setAlignment(eng::TextHAlignment::Center);
    const eng::Size textSize = label->getContentSize();

    ToastStrip* strip = ToastStrip::create();
    strip->setContentSize({textSize.width + 2 * kPadX, textSize.height + 2 * kPadY});
    strip->setAnchorPoint({0.5f, 0});
    strip->setPosition({ScreenMetrics::SCREEN_CENTER.x, kBottomGap});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({strip->getContentSize().width / 2, strip->getContentSize().height / 2});
    strip->addChild(label);
    strip->setName("Toast");

    const float stay = length == ToastLength::Long ? kToastLongSeconds : kToastShortSeconds;
    strip->setOpacity(0);
    eng::Node* node = strip;
    strip->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeSeconds), eng::DelayTime::create(stay),
                                           eng::FadeOut::create(kFadeSeconds), eng::CallFunc::create([node] { eng::Overlay::instance().remove(node); })));
    overlay.add(strip, kToastZ, false);
    showing() = strip;
}
