// The desktop's answers to the store-review prompt: the `review` script line
// and the R key reach the prompt's listener; a bad line fails the script.
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/driver/script.h"
#include "engine/driver/script_driver.h"
#include "desktop/review_desktop_controls.h"
#include "plugins/store_review.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using plugin::PluginReview;

namespace {

// Answers the store-review prompt by script line and by key, and records which listener callback
// results. The fixture installs the desktop controls and registers one listener with PluginReview;
// play() parses a script against the registered commands and runs it to its end, while the key
// test goes through Application::handleKey(). The tests compare the recorded words, so order and
// repeats count too.
struct RecordingListener : plugin::ReviewListener {
    void onRate() override { answers.push_back("rate"); }
    void onDeclineToRate() override { answers.push_back("decline"); }
    void onRemindLater() override { answers.push_back("later"); }
    std::vector<std::string> answers;
};

class ReviewControls : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log::setEchoToStderr(false);
        // Comes before play(), which parses against the commands registered by then.
        plugin::installReviewDesktopControls();
        PluginReview::setListener(&listener);
    }
    void TearDown() override {
        // The listener is a member of the fixture and dies with it, so the static registration
        // must be cleared first.
        PluginReview::setListener(nullptr);
        eng::log::setEchoToStderr(true);
    }
    // Plays the script's commands (none takes a frame); the driver's exit status.
    int play(const std::string& script, std::string& failure) {
        eng::ParsedScript parsed = eng::parseScript(script, eng::ScriptDriver::registeredCommands());
        // A wrong answer word gets past parsing; it fails when the driver runs the command, and so
        // shows in the exit status and the failure text.
        EXPECT_FALSE(parsed.error) << parsed.error->message;
        eng::ScriptDriver driver(std::move(parsed.commands), {});
        testing::internal::CaptureStderr();
        // Calls the driver again and again without drawing, until it reports that the script is
        // over or has failed.
        while (driver.beforeFrame()) {}
        testing::internal::GetCapturedStderr();
        failure = driver.failure();
        return driver.exitCode();
    }
    RecordingListener listener;
};

}  // namespace

TEST_F(ReviewControls, EachAnswerOfTheScriptLineReachesTheListener) {
    std::string failure;
    EXPECT_EQ(play("review rate\nreview decline\nreview later   # the prompt again tomorrow\n", failure), 0);
    EXPECT_EQ(listener.answers, (std::vector<std::string>{"rate", "decline", "later"}));
}

TEST_F(ReviewControls, ABadAnswerFailsTheScriptAndDeliversNothing) {
    // An unknown word, no word, a word too many and a capital letter: the answer must be one exact
    // lower-case word.
    for (const char* line : {"review maybe", "review", "review rate now", "review Rate"}) {
        std::string failure;
        EXPECT_EQ(play(std::string(line) + "\n", failure), 2) << line;
        EXPECT_EQ(failure, "script:1: review: expected rate, decline or later") << line;
    }
    EXPECT_TRUE(listener.answers.empty());
}

TEST_F(ReviewControls, TheRKeyRatesTheShowingPromptOnly) {
    // The key counts as handled even with no prompt to answer, so the return value does not tell
    // whether an answer was given.
    EXPECT_TRUE(eng::Application::handleKey(SDLK_r));
    EXPECT_TRUE(listener.answers.empty()) << "no prompt is showing";

    PluginReview::show(false);
    EXPECT_TRUE(eng::Application::handleKey(SDLK_r));
    EXPECT_EQ(listener.answers, (std::vector<std::string>{"rate"}));

    EXPECT_TRUE(eng::Application::handleKey(SDLK_r));
    EXPECT_EQ(listener.answers, (std::vector<std::string>{"rate"})) << "the answer closed the prompt";
}
