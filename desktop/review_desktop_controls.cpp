// Script line and window key for the review prompt; see review_desktop_controls.h.
#include "desktop/review_desktop_controls.h"

#include "engine/app/application.h"
#include "engine/driver/script_driver.h"
#include "plugins/store_review.h"

#include <optional>
#include <string>
#include <vector>

namespace plugin {

namespace {

std::optional<PluginReview::Choice> choiceNamed(const std::string& word) {
    if (word == "rate") return PluginReview::Choice::Rate;
    if (word == "decline") return PluginReview::Choice::Decline;
    if (word == "later") return PluginReview::Choice::RemindLater;
    return std::nullopt;
}

std::string reviewLine(const std::vector<std::string>& args) {
    std::optional<PluginReview::Choice> choice = args.size() == 1 ? choiceNamed(args[0]) : std::nullopt;
    if (!choice) return "expected rate, decline or later";
    PluginReview::deliver(*choice);
    return {};
}

}  // namespace

void installReviewDesktopControls() {
    eng::ScriptDriver::registerCommand("review", reviewLine);
    // A stray R while playing must not count as an answer to a prompt nobody saw.
    eng::Application::registerKeyHandler('r', [] {
        if (PluginReview::isShowing()) PluginReview::deliver(PluginReview::Choice::Rate);
    });
}

}  // namespace plugin
