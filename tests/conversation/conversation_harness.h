// Test support for the conversation engine: a fresh settings store in its own
// folder, the virtual clock at a fixed first start, the fixture content (the
// real structure of all twenty scripts with placeholder texts), and a small
// hub that owns the ten conversations of one gender and steps them the way
// the home hub does.
//
//   class MyTest : public ConversationTest {};
//   TEST_F(MyTest, Something) { Hub hub("M"); hub.run(60); hub.partner(0).questionNumber; }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "conversation/conversation_context.h"
#include "conversation/message_manager.h"
#include "engine/services/settings_store.h"

// 2016-10-01 00:00:00 UTC; the tests run with TZ=UTC.
inline constexpr int64_t kFirstStart = 1475280000;

class ConversationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the player anew: first-start keys for this gender, gender in the context.
    void firstStart(const std::string& gender);
    // Everything anew: empty store, clock at the first start, the generator
    // seeded, first start of this gender.
    void resetWorld(const std::string& gender);
    // The settings file is gone; a save would write it again.
    void removeSettingsFile() const;
    bool settingsFileExists() const;
    std::string dataDir;
};

// The context the tests' conversations share (the game's tables, the gender of the last first start).
ConversationContext& testContext();

// The fixture content under tests/conversation/fixtures, loaded once.
void loadFixtureContent();
// Loads it again after a test has replaced the library.
void reloadFixtureContent();

class Hub {
public:
    explicit Hub(const std::string& gender) : gender_(gender) { build(); }

    // Destroys the ten conversations and builds them again from the store.
    void rebuild();
    messageManager& partner(int characterIndex);
    messageManager& slot(int s) { return *conversations_[s]; }

    // One frame: every conversation's update, then the lock release.
    void step();
    // One frame per second for `seconds`; with a player, ready questions are
    // answered with `answerSlot` and arrived mails read at once.
    void run(int64_t seconds, bool player = true, int answerSlot = 0);
    // The player: answers ready questions with `answerSlot`, reads arrived mails.
    void act(int answerSlot = 0);
    // Steps (and lets the player act) until `done` holds right after a step,
    // at most `limit` seconds; the player has not acted on that last step.
    template <typename Done>
    bool runUntil(Done done, int64_t limit = 12 * 3600, int answerSlot = 0) {
        for (int64_t i = 0; i <= limit; ++i) {
            step();
            if (done()) return true;
            act(answerSlot);
            advanceClock();
        }
        return false;
    }
    // Answers the current question of a partner with the given answer slot.
    int answer(int characterIndex, int answerSlot);
    // Runs until the partner's next delivery (at most `limit` seconds); returns
    // the seconds it took, or -1.
    int64_t untilDelivery(int characterIndex, int64_t limit = 4 * 3600, bool player = false);

private:
    void build();
    static void advanceClock();
    std::string gender_;
    std::unique_ptr<messageManager> conversations_[10];
};

// Position of an answer slot in a conversation's current shuffle.
int positionOf(const messageManager& c, int answerSlot);
