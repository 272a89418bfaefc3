// A restart in the middle of every state: the ten conversations are destroyed
// and rebuilt from the same store while the clock goes on. The rebuilt state
// equals the one before, and the partner's next event comes at the same
// moment as without the restart.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "conversation_harness.h"
#include "engine/base/clock.h"
#include "engine/services/settings_store.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

using State = std::tuple<int, int, int, bool, bool, int, bool, int, int, int, int>;

State saved(const messageManager& m) {
    return {m.appearStatus, m.questionNumber, m.motion,         m.isAnswered,     m.messageReadyFlag, m.mailFlag,
            m.isEnd,        m.randomWait,     m.randomReadWait, m.noAnswerStatus, m.splogStatus};
}

using Progress = std::tuple<int, int, bool, int, int, bool>;

Progress progress(const messageManager& m) {
    return {m.appearStatus, m.questionNumber, m.messageReadyFlag, m.mailFlag, m.splogStatus, m.isEnd};
}

// Seconds until the partner's progress next changes in a step (the player
// answering and reading mails between steps), and the progress then.
std::pair<int64_t, Progress> nextChange(Hub& hub, int partner, int64_t limit = 6 * 3600) {
    for (int64_t i = 0; i <= limit; ++i) {
        const Progress before = progress(hub.partner(partner));
        hub.step();
        if (progress(hub.partner(partner)) != before) return {i, progress(hub.partner(partner))};
        hub.act();
        eng::Clock::instance().advance(1);
    }
    return {-1, progress(hub.partner(partner))};
}

struct RestartCase {
    const char* state;
    const char* gender;
    int partner;
    std::function<void(Hub&)> reach;
    // The next change is this partner's own; a lock's release waits on
    // another partner, whose waits are drawn anew after the restart.
    bool ownNextChange = true;
};

class RestartTest : public ConversationTest {};

TEST_F(RestartTest, EveryStateSurvivesARestart) {
    auto delivered = [](Hub& h, int p, messageManager::Delivery d) {
        return [&h, p, d] { return h.partner(p).lastDelivery == d; };
    };
    const RestartCase cases[] = {
        {"not appeared", "M", 2, [](Hub& h) { h.run(100); }},
        {"question waiting", "M", 0,
         [&](Hub& h) { ASSERT_TRUE(h.runUntil(delivered(h, 0, messageManager::Delivery::Question))); }},
        {"partner's turn, before the read receipt", "M", 0,
         [&](Hub& h) {
             ASSERT_TRUE(h.runUntil(delivered(h, 0, messageManager::Delivery::Question)));
             h.act();
             h.run(10, false);
         }},
        {"partner's turn, read receipt shown", "M", 0,
         [&](Hub& h) {
             ASSERT_TRUE(h.runUntil([&h] { return h.partner(0).questionNumber == 1 && h.partner(0).readMark; }));
         }},
        {"mail waiting", "M", 0,
         [&](Hub& h) { ASSERT_TRUE(h.runUntil(delivered(h, 0, messageManager::Delivery::Mail))); }},
        {"mail read, its question on the way", "M", 0,
         [&](Hub& h) {
             ASSERT_TRUE(h.runUntil(delivered(h, 0, messageManager::Delivery::Mail)));
             h.act();
             h.run(20, false);
         }},
        {"story log shown", "M", 9,
         [&](Hub& h) { ASSERT_TRUE(h.runUntil(delivered(h, 9, messageManager::Delivery::Story))); }},
        {"no-answer question passed", "M", 9,
         [&](Hub& h) {
             ASSERT_TRUE(h.runUntil([&h] { return h.partner(9).noAnswerStatus == 1 && h.partner(9).mailFlag == 0; }));
         }},
        {"locked at the first question", "M", 1, [](Hub& h) { h.run(30); }, false},
        {"locked on an answer", "M", 9,
         [&](Hub& h) { ASSERT_TRUE(h.runUntil([&h] { return h.partner(9).appearStatus == 2; }, 24 * 3600)); }, false},
        {"ended badly", "M", 0, [&](Hub& h) { ASSERT_TRUE(h.runUntil([&h] { return h.partner(0).isEnd; }, 3600, 1)); }},
    };
    for (const RestartCase& c : cases) {
        // Without a restart.
        resetWorld(c.gender);
        std::pair<int64_t, Progress> expected;
        {
            Hub hub(c.gender);
            c.reach(hub);
            expected = nextChange(hub, c.partner);
        }
        // The same run, restarted at that point.
        resetWorld(c.gender);
        Hub hub(c.gender);
        c.reach(hub);
        const State before = saved(hub.partner(c.partner));
        const int count = testContext().contCount;
        hub.rebuild();
        EXPECT_EQ(saved(hub.partner(c.partner)), before) << c.state;
        EXPECT_EQ(testContext().contCount, count) << c.state;
        const auto after = nextChange(hub, c.partner);
        if (c.ownNextChange) {
            EXPECT_EQ(after.first, expected.first) << c.state;
        }
        EXPECT_EQ(after.second, expected.second) << c.state;
    }
}

TEST_F(RestartTest, ALockedPartnerIsReleasedAfterARestart) {
    Hub hub("M");
    ASSERT_TRUE(hub.runUntil([&hub] { return hub.partner(0).questionNumber == 4; }));
    hub.rebuild();
    EXPECT_EQ(hub.partner(1).appearStatus, 2);
    ASSERT_TRUE(hub.runUntil([&hub] { return hub.partner(1).appearStatus == 1; }));
    EXPECT_GE(hub.partner(0).questionNumber, 5);
    hub.rebuild();
    EXPECT_EQ(hub.partner(1).appearStatus, 1) << "the release is saved";
    EXPECT_FALSE(DataManager::getInstance()->loadData(keys::lockNoti("M", 1), true, true));
}

TEST_F(RestartTest, AQuestionNumberThatDoesNotDecryptNeverMatchesAClearedLock) {
    Hub hub("M");
    ASSERT_TRUE(hub.runUntil([&hub] { return hub.partner(1).appearStatus == 1; }));
    // The lock is cleared (it reads -1); a tampered question number reads -1 as well.
    eng::SettingsStore::instance().setString(keys::questionNumber("M", hub.partner(1).characterIndex), "not a value");
    eng::SettingsStore::instance().flush();
    hub.rebuild();
    EXPECT_NE(hub.partner(1).appearStatus, 2) << "the partner is locked for good";
}

TEST_F(RestartTest, AClockSetBackNeverStretchesAWait) {
    Hub hub("M");
    // An answer is given, its reply on its way.
    ASSERT_TRUE(hub.runUntil([&hub] {
        const messageManager& m = hub.partner(0);
        return m.isAnswered && !m.messageReadyFlag && m.questionNumber >= 1 && m.randomWait > 0;
    }));
    const int wait = hub.partner(0).randomWait;
    // The answer was stamped a day ahead of the clock the game now starts with.
    const int64_t now = eng::Clock::instance().now();
    DataManager::getInstance()->saveData(keys::lastAnswerTime("M", hub.partner(0).characterIndex),
                                         std::to_string(now + 86400), true);
    hub.rebuild();
    const int64_t took = hub.untilDelivery(0, 2 * 86400);
    ASSERT_GE(took, 0) << "no reply within two days";
    EXPECT_LE(took, wait + 1) << "the wait lasted longer than its own length";
}

TEST_F(RestartTest, APartnerWhoHasWrittenStaysShownWhenTheClockGoesBack) {
    Hub hub("M");
    ASSERT_TRUE(
        hub.runUntil([&hub] { return hub.slot(1).appearStatus == 1 && hub.slot(1).questionNumber >= 1; }, 3 * 86400));
    const int character = hub.slot(1).characterIndex;
    eng::Clock::instance().useVirtualTime(kFirstStart - 86400);
    hub.rebuild();
    EXPECT_NE(hub.partner(character).appearStatus, 0) << "she vanished";
}

TEST_F(RestartTest, TheSpeedUpEndsWithARestart) {
    Hub hub("M");
    for (int s = 0; s < 10; ++s) hub.slot(s).doubleTime(true);
    hub.rebuild();
    for (int s = 0; s < 10; ++s) EXPECT_FALSE(hub.slot(s).doubleTimeOn);
}

}  // namespace
