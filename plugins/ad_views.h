// What the desktop's stand-in ad networks draw in the system overlay
// (engine/scene/overlay.h): a banner, a full-screen static interstitial and a
// full-screen rewarded video with a countdown of game time; and the Java
// side's native two-button dialog. The pictures are
// drawn here, in the network's colour, so that no network art ships with the
// game. Close and skip are ordinary buttons with a caption, found by a
// script's tap-text.
//
//   eng::Node* banner = plugin::ad_views::banner("AdMob", {640, 100});
//   eng::Node* ad = plugin::ad_views::interstitial("Chartboost", [] { closed(); });
//   auto* video = plugin::ad_views::RewardedVideo::create("Chartboost", 15, onFinished, onClose);
#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"

namespace eng {
class Label;
namespace ui {
class Button;
}
}  // namespace eng

namespace plugin::ad_views {

inline constexpr const char* kCloseCaption = "Close";
inline constexpr const char* kSkipCaption = "Skip";

// A banner of the given size, its anchor at the middle of its bottom edge.
eng::Node* banner(const std::string& network, eng::Size size);

// Covers the visible area; onClose runs once, when the close button is tapped.
eng::Node* interstitial(const std::string& network, std::function<void()> onClose);

// The Java side's two-button dialog, which a phone's system draws: a panel
// with the title, the message and the two captions over the dimmed game.
// onAnswer runs once, with true for the accept button (or Return), false for
// the cancel button (or the back key).
eng::Node* dialog(const std::string& title, const std::string& message, const std::string& cancel,
                  const std::string& accept, std::function<void(bool accepted)> onAnswer);

// Covers the visible area and counts down its length on the game's clock
// (which --time-scale speeds up, as it does every other wait of the game).
// When the count reaches 0, onFinished runs and the skip button becomes a
// close button; the button runs onClose (skipped: before the end).
class RewardedVideo : public eng::Node {
public:
    static RewardedVideo* create(const std::string& network, float seconds, std::function<void()> onFinished,
                                 std::function<void()> onClose);
    bool finished() const { return remaining_ <= 0; }
    int secondsLeft() const { return remaining_; }
    const char* typeName() const override { return "RewardedVideo"; }

private:
    void build(const std::string& network);
    void tick();
    void showCount();

    int remaining_ = 0;
    double endsAt_ = 0;  // the clock's epoch second at which the video ends
    std::function<void()> onFinished_;
    std::function<void()> onClose_;
    eng::Label* count_ = nullptr;
    eng::Label* caption_ = nullptr;
};

}  // namespace plugin::ad_views
