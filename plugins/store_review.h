// Stand-in for the plugin kit's store-review prompt. A real prompt asks the
// player to rate the app and reports the answer; on the desktop the prompt is
// a log line, and the player's answer is handed in with deliver(choice): the
// window's R key and the script driver's `review rate|decline|later` line do
// that (review_desktop_controls.h).
//
//   plugin::PluginReview::init();
//   plugin::PluginReview::setListener(game);
//   plugin::PluginReview::deliver(plugin::PluginReview::Choice::Rate);  // -> listener->onRate()
#pragma once

namespace plugin {

class ReviewListener {
public:
    virtual ~ReviewListener() = default;
    virtual void onDisplayAlert() {}
    virtual void onDeclineToRate() {}
    virtual void onRemindLater() {}
    virtual void onRate() {}
};

class PluginReview {
public:
    enum class Choice { Rate, Decline, RemindLater };

    static void init();
    static bool isInitialized();
    static void setListener(ReviewListener* listener);
    static ReviewListener* getListener();

    // Shows the prompt (force: also when the player asked not to be reminded).
    static void show(bool force);
    // Counts a significant event; the prompt may show when enough have happened.
    static void userDidSignificantEvent(bool canPromptForRating);

    // Whether a prompt is up and waiting for the player's answer.
    static bool isShowing();

    // The desktop user's answer to the prompt, delivered to the listener; it
    // closes the prompt.
    static void deliver(Choice choice);
};

}  // namespace plugin
