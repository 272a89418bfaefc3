#include "ui/toast.h"

#include <algorithm>
#include <deque>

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
// Beyond these, the oldest waiting message gives way.
constexpr size_t kMaxWaiting = 3;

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

struct Waiting {
    std::string text;
    ToastLength length;
};

// The toast showing, held until the next one so that a toast gone by itself
// is never mistaken for another, and those waiting their turn.
struct Toasts {
    eng::RefPtr<eng::Node> showing;
    std::string showingText;
    std::deque<Waiting> waiting;
};

Toasts& toasts() {
    static auto* state = new Toasts();
    return *state;
}

bool isShowing() { return toasts().showing && eng::Overlay::instance().contains(toasts().showing.get()); }

void present(const Waiting& toast);

void showNext() {
    Toasts& state = toasts();
    if (state.waiting.empty()) return;
    Waiting next = std::move(state.waiting.front());
    state.waiting.pop_front();
    present(next);
}

void present(const Waiting& toast) {
    const float maxWidth = ScreenMetrics::SCREEN_SIZE.x * 0.8f;
    eng::Label* label = eng::Label::createWithTTF(toast.text, fonts::kRegular, kTextSize);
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

    const float stay = toast.length == ToastLength::Long ? kToastLongSeconds : kToastShortSeconds;
    strip->setOpacity(0);
    eng::Node* node = strip;
    strip->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeSeconds), eng::DelayTime::create(stay),
                                           eng::FadeOut::create(kFadeSeconds), eng::CallFunc::create([node] {
                                               eng::Overlay::instance().remove(node);
                                               showNext();
                                           })));
    eng::Overlay::instance().add(strip, kToastZ, false);
    toasts().showing = strip;
    toasts().showingText = toast.text;
}

}  // namespace

void showToast(const std::string& text, ToastLength length) {
    Toasts& state = toasts();
    if (!isShowing()) {
        // What waited for a toast that went with the overlay (a reset) goes too.
        state.waiting.clear();
        present({text, length});
        return;
    }
    // The same message twice in a row says nothing more.
    if (text == state.showingText) return;
    for (const Waiting& w : state.waiting)
        if (w.text == text) return;
    if (state.waiting.size() == kMaxWaiting) state.waiting.pop_front();
    state.waiting.push_back({text, length});
}
