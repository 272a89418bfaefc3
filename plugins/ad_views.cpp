// The stand-in networks' ad views; see ad_views.h.
#include "plugins/ad_views.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/clock.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"

namespace plugin::ad_views {
namespace {

constexpr const char* kFont = "fonts/HiraProW3.otf";
// addPanel, placeButton and RewardedVideo::build place their texts and buttons by this height, so
// a change here moves them too.
constexpr eng::Size kPicture{480, 320};
constexpr eng::Size kButton{200, 72};

// Each network in a colour of its own, so that a player can tell them apart.
eng::Color3B networkColour(const std::string& network) {
    // Names are compared exactly, case included; any other spelling gets the grey at the end.
    if (network == "AdMob") return {66, 133, 244};
    if (network == "Chartboost") return {46, 160, 67};
    if (network == "AdGeneration") return {230, 120, 30};
    if (network == "nend") return {0, 150, 170};
    if (network == "i-mobile") return {200, 50, 90};
    if (network == "Adfurikun") return {140, 80, 200};
    return {120, 120, 120};
}

// A picture drawn from the colour: bands that lighten towards the bottom.
SDL_Surface* drawPicture(eng::Size size, eng::Color3B colour) {
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    constexpr int kBands = 8;
    for (int band = 0; band < kBands; ++band) {
        const float light = 0.55f + 0.45f * static_cast<float>(band) / kBands;
        // The sum is (c + 40) * light, with light going from 0.55 in the first band to about 0.94
        // in the last. A channel of 255 gives 162 at the top and 278 at the bottom, which the cap
        // holds at 255 so that it fits the byte.
        auto channel = [light](uint8_t c) { return static_cast<uint8_t>(std::min(255.0f, c * light + 40 * light)); };
        // The extra row closes the gaps that whole-number division leaves. With h = 100 a band is
        // 12 rows, band 1 starts at row 12 and band 2 at 25, so row 24 would stay bare without it.
        // The next band paints over any overlap.
        SDL_Rect rect{0, band * h / kBands, w, h / kBands + 1};
        SDL_FillRect(surface, &rect,
                     SDL_MapRGB(surface->format, channel(colour.r), channel(colour.g), channel(colour.b)));
    }
    return surface;
}

// The surface is needed only while the texture is made. Without a texture the caller gets an empty
// sprite, so it can place and name the result without a check.
eng::Sprite* picture(eng::Size size, eng::Color3B colour) {
    SDL_Surface* surface = drawPicture(size, colour);
    eng::Texture* texture = eng::Texture::createFromSurface(surface);
    SDL_FreeSurface(surface);
    return texture ? eng::Sprite::createWithTexture(texture) : eng::Sprite::create();
}

// A plain box of whole units: one pixel of the colour drawn over its size,
// which the renderer fills or blends alike (a full-screen picture of the
// colour held 3.5 MB, and as much again while it was made).
eng::Sprite* box(eng::Size size, eng::Color3B colour) {
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
    // Sizes are cut to whole units, so a side below 1 becomes 0 and gives an empty sprite.
    eng::Texture* texture = w > 0 && h > 0 ? eng::Texture::createFromSurface(surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!texture) return eng::Sprite::create();
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    sprite->setContentSize({static_cast<float>(w), static_cast<float>(h)});
    return sprite;
}

eng::Label* text(const std::string& words, float size, eng::Color4B colour) {
    eng::Label* label = eng::Label::createWithTTF(words, kFont, size);
    label->setTextColor(colour);
    return label;
}

// Each builder reads this once, when it makes its view; a view is not laid out again if the
// visible size changes later.
eng::Size screen() { return eng::Director::instance().getVisibleSize(); }

// The dark full-screen backdrop every full-screen ad sits on.
eng::Node* fullScreen(const std::string& name) {
    eng::Node* root = eng::Node::create();
    root->setName(name);
    const eng::Size size = screen();
    root->setContentSize(size);
    eng::Sprite* backdrop = box(size, {16, 16, 20});
    backdrop->setPosition({size.width / 2, size.height / 2});
    root->addChild(backdrop, 0);
    return root;
}

// A network's panel: its name above, its picture below, at the screen's centre.
void addPanel(eng::Node* root, const std::string& network, const std::string& kind) {
    // Positions are in the root's own coordinates, so the root must be as large as the screen. At
    // a height of 720 the picture's centre is at 400, the name's at 610, the countdown's at 210
    // and the button's at 120.
    const eng::Size size = screen();
    const eng::Color3B colour = networkColour(network);
    eng::Sprite* art = picture(kPicture, colour);
    art->setPosition({size.width / 2, size.height / 2 + 40});
    // The full-screen ads share one layering: backdrop 0, picture 1, texts 2, button 3.
    root->addChild(art, 1);
    eng::Label* name = text(network, 44, {255, 255, 255, 255});
    name->setPosition({size.width / 2, size.height / 2 + 40 + kPicture.height / 2 + 50});
    root->addChild(name, 2);
    eng::Label* what = text(kind, 28, {255, 255, 255, 255});
    what->setPosition({size.width / 2, size.height / 2 + 40});
    root->addChild(what, 2);
}

eng::ui::Button* button(const std::string& caption, eng::Label** captionOut, std::function<void()> onClick) {
    eng::ui::Button* b = eng::ui::Button::create();
    b->setContentSize(kButton);
    eng::Sprite* face = box(kButton, {240, 240, 240});
    face->setPosition({kButton.width / 2, kButton.height / 2});
    b->addChild(face, 0);
    eng::Label* label = text(caption, 30, {30, 30, 30, 255});
    label->setPosition({kButton.width / 2, kButton.height / 2});
    b->addChild(label, 1);
    // The label stays a child of the button. RewardedVideo keeps this pointer to change the
    // caption when the video ends.
    if (captionOut) *captionOut = label;
    // Once: a second tap during the frame the ad goes must not close it twice.
    auto pending = std::make_shared<std::function<void()>>(std::move(onClick));
    b->addClickEventListener([pending](eng::Ref*) {
        // True after the first tap, and also when the button was given an empty callback.
        if (!*pending) return;
        // The callback is moved to a local before it runs, because it may destroy the button and
        // this handler with it. The member is then set to null explicitly, since a moved-from
        // std::function is in an unspecified state.
        auto run = std::move(*pending);
        *pending = nullptr;
        run();
    });
    return b;
}

void placeButton(eng::Node* root, eng::ui::Button* b) {
    const eng::Size size = screen();
    b->setPosition({size.width / 2, size.height / 2 - kPicture.height / 2 - 80});
    root->addChild(b, 3);
}

}  // namespace

eng::Node* banner(const std::string& network, eng::Size size) {
    eng::Sprite* art = picture(size, networkColour(network));
    art->setName(network + " banner");
    art->setAnchorPoint({0.5f, 0});
    eng::Label* caption = text(network + " test ad", 24, {255, 255, 255, 255});
    // Relative to the banner, not the screen: (320, 50) in a banner of 640 by 100.
    caption->setPosition({size.width / 2, size.height / 2});
    art->addChild(caption, 1);
    return art;
}

eng::Node* dialog(const std::string& title, const std::string& message, const std::string& cancel,
                  const std::string& accept, std::function<void(bool accepted)> onAnswer) {
    constexpr float kPanelWidth = 560, kMargin = 36;
    const eng::Size size = screen();
    eng::Node* root = eng::Node::create();
    root->setName("native dialog");
    root->setContentSize(size);
    eng::Sprite* dim = box(size, {0, 0, 0});
    dim->setOpacity(140);
    dim->setPosition({size.width / 2, size.height / 2});
    root->addChild(dim, 0);

    eng::Label* heading = text(title, 32, {20, 20, 20, 255});
    eng::Label* body = text(message, 26, {60, 60, 60, 255});
    // The wrap width, 560 - 2 * 36 = 488, must be set before the body's height is read for the
    // panel below; the height of 0 leaves that to the text.
    body->setDimensions(kPanelWidth - 2 * kMargin, 0);
    const float panelHeight =
        kMargin + heading->getContentSize().height + 24 + body->getContentSize().height + 40 + kButton.height + kMargin;
    eng::Sprite* panel = box({kPanelWidth, panelHeight}, {255, 255, 255});
    panel->setPosition({size.width / 2, size.height / 2});
    root->addChild(panel, 1);
    const float top = size.height / 2 + panelHeight / 2 - kMargin;
    // Both texts are anchored at their top edge, so a longer message grows downwards from a fixed
    // line.
    heading->setAnchorPoint({0.5f, 1});
    heading->setPosition({size.width / 2, top});
    root->addChild(heading, 2);
    body->setAnchorPoint({0.5f, 1});
    body->setPosition({size.width / 2, top - heading->getContentSize().height - 24});
    root->addChild(body, 2);

    // One answer, whichever button gives it first.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
    // Both buttons and the key listener hold copies of this lambda and share one answer; the guard
    // inside button() covers just its own button. As there, the callback leaves the shared slot
    // before it runs.
    auto once = [answer](bool accepted) {
        if (!*answer) return;
        auto run = std::move(*answer);
        *answer = nullptr;
        run(accepted);
    };
    // With a heading 40 high, a body 90 high and a screen of 720, the panel is 338 high and spans
    // 191 to 529. The heading hangs from 493, the body from 429 down to 339, and the buttons are
    // centred at 263 with their top at 299, which leaves the 40 counted in panelHeight.
    const float buttonsY = size.height / 2 - panelHeight / 2 + kMargin + kButton.height / 2;
    eng::ui::Button* no = button(cancel, nullptr, [once] { once(false); });
    // The centres lie 120 to each side of the middle, so the buttons are 40 apart and end 220 from
    // it, inside the panel's 280.
    no->setPosition({size.width / 2 - kButton.width / 2 - 20, buttonsY});
    root->addChild(no, 3);
    eng::ui::Button* yes = button(accept, nullptr, [once] { once(true); });
    yes->setPosition({size.width / 2 + kButton.width / 2 + 20, buttonsY});
    root->addChild(yes, 3);
    // As a phone's dialog: the back key cancels it; on the desktop Return accepts.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [once](int key, eng::Event* event) {
        // Other keys are left to the remaining listeners. These two are stopped even after an
        // answer was given.
        if (key != eng::KeyCode::Back && key != eng::KeyCode::Enter) return;
        event->stopPropagation();
        once(key == eng::KeyCode::Enter);
    };
    eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, root);
    return root;
}

eng::Node* interstitial(const std::string& network, std::function<void()> onClose) {
    eng::Node* root = fullScreen(network + " interstitial");
    addPanel(root, network, "Interstitial");
    // The caption never changes, so its label is not asked for. A tap runs onClose and nothing
    // else; the view does not take itself off the screen.
    placeButton(root, button(kCloseCaption, nullptr, std::move(onClose)));
    return root;
}

RewardedVideo* RewardedVideo::create(const std::string& network, float seconds, std::function<void()> onFinished,
                                     std::function<void()> onClose) {
    auto* video = eng::makeAutoreleased<RewardedVideo>();
    // Rounded up to whole seconds, and the end time below uses the rounded value: 14.2 plays for
    // 15. A negative length counts as 0.
    video->remaining_ = std::max(0, static_cast<int>(std::ceil(seconds)));
    video->endsAt_ = eng::Clock::instance().nowSeconds() + video->remaining_;
    video->onFinished_ = std::move(onFinished);
    video->onClose_ = std::move(onClose);
    // Comes after the fields are set, because build shows the count at once. With a length of 0
    // the label reads "Reward earned" straight away, but onFinished still waits for the first
    // tick.
    video->build(network);
    return video;
}

void RewardedVideo::build(const std::string& network) {
    setName(network + " rewarded video");
    const eng::Size size = screen();
    setContentSize(size);
    eng::Sprite* backdrop = box(size, {16, 16, 20});
    backdrop->setPosition({size.width / 2, size.height / 2});
    addChild(backdrop, 0);
    addPanel(this, network, "Rewarded video");
    count_ = text("", 32, {255, 255, 255, 255});
    count_->setPosition({size.width / 2, size.height / 2 + 40 - kPicture.height / 2 - 30});
    addChild(count_, 2);
    // button() fills caption_ here, before the first tick can need it. The handler looks up
    // onClose_ at the tap, for a skip and a close alike.
    placeButton(this, button(kSkipCaption, &caption_, [this] {
                    if (onClose_) onClose_();
                }));
    showCount();
    // Looked at each frame: the clock may run faster than the frames.
    schedule([this](float) { tick(); }, 0, "countdown");
}

void RewardedVideo::tick() {
    // A clock set back does not make the video longer.
    const double left = endsAt_ - eng::Clock::instance().nowSeconds();
    // Rounding up keeps 1 on screen until the end time is reached: 0.2 seconds left shows 1. The
    // lower bound turns an overrun into 0, and the upper bound, the previous count, keeps the
    // number from rising.
    remaining_ = std::clamp(static_cast<int>(std::ceil(left)), 0, remaining_);
    showCount();
    if (remaining_ > 0) return;
    // Stopped before the callback, so that the end is handled in one tick only. The name must
    // match the one given to schedule in build.
    unschedule("countdown");
    caption_->setString(kCloseCaption);
    // Last on purpose: the callback is moved into a local and no member is touched after it, so it
    // may destroy the video. An empty callback is skipped.
    if (auto finished = std::move(onFinished_)) finished();
}

void RewardedVideo::showCount() {
    count_->setString(remaining_ > 0 ? "Reward in " + std::to_string(remaining_) + " s" : "Reward earned");
}

}  // namespace plugin::ad_views
