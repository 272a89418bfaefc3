// Desktop stand-in of the store-review prompt; see store_review.h.
#include "plugins/store_review.h"

#include "engine/base/log.h"

namespace plugin {
namespace {

// The prompt is only the showing flag: show sets it and deliver clears it. Significant events are
// counted for this run only.
struct State {
    bool initialized = false;
    bool showing = false;
    int significantEvents = 0;
    ReviewListener* listener = nullptr;
};

State& state() {
    static State s;
    return s;
}

// A real prompt waits for a few uses before it asks; so does the stand-in.
constexpr int kEventsBeforePrompt = 3;

}  // namespace

void PluginReview::init() {
    state().initialized = true;
    eng::log::info("PluginReview: init (desktop stand-in)");
}

bool PluginReview::isInitialized() { return state().initialized; }
void PluginReview::setListener(ReviewListener* listener) { state().listener = listener; }
ReviewListener* PluginReview::getListener() { return state().listener; }

// Asks at once, whatever the event count; force changes only the log text. The prompt then stays
// up until deliver is called.
void PluginReview::show(bool force) {
    eng::log::info("PluginReview: rating prompt shown%s", force ? " (forced)" : "");
    state().showing = true;
    if (state().listener) state().listener->onDisplayAlert();
}

void PluginReview::userDidSignificantEvent(bool canPromptForRating) {
    // The event is counted even when prompting is not allowed. If events 3 and 4 come with false,
    // event 5 with true prompts at once.
    if (++state().significantEvents >= kEventsBeforePrompt && canPromptForRating) {
        // Cleared before show calls the listener, so events reported from that callback count
        // towards the next prompt.
        state().significantEvents = 0;
        show(false);
    }
}

bool PluginReview::isShowing() { return state().showing; }

void PluginReview::deliver(Choice choice) {
    ReviewListener* listener = state().listener;
    // Cleared before the listener is called, so a prompt it opens again from its answer stays
    // marked as showing.
    state().showing = false;
    eng::log::info("PluginReview: player chose %s", choice == Choice::Rate      ? "rate"
                                                    : choice == Choice::Decline ? "decline"
                                                                                : "remind later");
    if (!listener) return;
    switch (choice) {
        case Choice::Rate: listener->onRate(); break;
        case Choice::Decline: listener->onDeclineToRate(); break;
        case Choice::RemindLater: listener->onRemindLater(); break;
    }
}

}  // namespace plugin
