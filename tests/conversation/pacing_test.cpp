// The per-frame step: read receipt and message waits measured from the
// player's action, the no-answer question, the speed-up, the shown times of
// delivered questions, and a step that finds nothing due saves nothing.
#include <gtest/gtest.h>

#include "conversation/calendar_time.h"
#include "conversation_harness.h"
#include "engine/base/clock.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

DataManager& data() { return *DataManager::getInstance(); }
// Found ahead of the C library's clock() because the calls are inside this unnamed namespace too.
eng::Clock& clock() { return eng::Clock::instance(); }

class PacingTest : public ConversationTest {
protected:
    // Stores a partner as having its last reply behind it and question q next, so the first step
    // can deliver q. Call it before building the Hub: the conversations take their state from the
    // store when they are built.
    void atQuestion(const std::string& gender, int partner, int q) {
        data().saveData(keys::questionNumber(gender, partner), q, true);
        data().saveData(keys::isAnswered(gender, partner), true, true);
    }
};

TEST_F(PacingTest, ReadReceiptAndNextMessageAreTimedFromTheAnswer) {
    atQuestion("M", 0, 3);
    Hub hub("M");
    messageManager& m = hub.partner(0);
    hub.step();  // question 3, with the waits for question 4
    ASSERT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    // Copied because m is live: the next delivery draws new waits into the same fields.
    const int read = m.randomReadWait, wait = m.randomWait;
    EXPECT_GE(read, 60);
    EXPECT_LE(read, 90);
    EXPECT_GE(wait, 120);
    EXPECT_LE(wait, 270);
    clock().advance(30);  // the player takes a while; the waits start from the answer
    hub.answer(0, 2);
    const int64_t answeredAt = clock().now();

    // Each wait is probed one second early and then exactly on time, so the limit itself counts as
    // due. The receipt takes at most 90 s and the message at least 120 s, so these jumps only move
    // the clock forward and the receipt comes first.
    clock().useVirtualTime(answeredAt + read - 1);
    hub.step();
    EXPECT_FALSE(m.readMark);
    clock().useVirtualTime(answeredAt + read);
    hub.step();
    EXPECT_TRUE(m.readMark);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::None);
    clock().useVirtualTime(answeredAt + wait - 1);
    hub.step();
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::None);
    clock().useVirtualTime(answeredAt + wait);
    hub.step();
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 4);
    EXPECT_FALSE(m.readMark);
    EXPECT_FALSE(m.Readed(false));
    // The waits drawn with question 4 must be in the store as well, or a restart would lose them.
    EXPECT_EQ(data().loadData(keys::randomWait("M", 0), -1, true), m.randomWait);
    EXPECT_EQ(data().loadData(keys::randomReadWait("M", 0), -1, true), m.randomReadWait);
}

TEST_F(PacingTest, WaitsGrowWithTheQuestionAndForSlowPartners) {
    struct Case {
        int partner, q, lo, hi;  // waits drawn when question q is delivered
    };
    // Partner 3 is a slow one: its bounds at question 3 are one and a half times partner 2's, 120
    // * 1.5 = 180 and 270 * 1.5 = 405.
    const Case cases[] = {{0, 4, 460, 590}, {0, 9, 460, 590}, {7, 10, 200, 400}, {2, 3, 120, 270}, {3, 3, 180, 405}};
    for (const Case& c : cases) {
        // Every case needs an empty store; otherwise the question numbers saved by the case before
        // would still be there.
        resetWorld("M");
        // Late enough that all partners in the table have appeared; the first step could not
        // deliver to them otherwise.
        clock().useVirtualTime(kFirstStart + 8000);
        atQuestion("M", c.partner, c.q);
        Hub hub("M");
        hub.step();
        const messageManager& m = hub.partner(c.partner);
        ASSERT_EQ(m.lastDelivery, messageManager::Delivery::Question);
        EXPECT_GE(m.randomWait, c.lo) << c.partner << "/" << c.q;
        EXPECT_LE(m.randomWait, c.hi) << c.partner << "/" << c.q;
    }
}

TEST_F(PacingTest, SpeedUpHalvesRunningWaitsAndNewOnes) {
    messageManager m(0, testContext());
    m.randomWait = 301;
    m.randomReadWait = 75;
    m.doubleTime(true);
    // Integer halving rounds down: 301 becomes 150 and 75 becomes 37.
    EXPECT_EQ(m.randomWait, 150);
    EXPECT_EQ(m.randomReadWait, 37);
    EXPECT_TRUE(m.doubleTimeOn);
    m.doubleTime(false);
    EXPECT_EQ(m.randomWait, 150) << "switching off does not restore";
    EXPECT_FALSE(m.doubleTimeOn);

    m.doubleTime(true);
    m.update(0);
    ASSERT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    // The delivery draws fresh waits, and these are halved too: the usual 60 to 90 s for the
    // receipt becomes 30 to 45 s.
    EXPECT_GE(m.randomReadWait, 30);
    EXPECT_LE(m.randomReadWait, 45);
    EXPECT_LE(m.randomWait, 112);
}

TEST_F(PacingTest, ANoAnswerQuestionIsFollowedAtOnce) {
    clock().useVirtualTime(kFirstStart + 8000);
    atQuestion("M", 9, 9);  // question 10 follows question 9 at once; mail 0 is due at 10
    Hub hub("M");
    messageManager& m = hub.partner(9);
    hub.step();
    ASSERT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 10);
    // Zero waits let the mail at question 10 arrive on the very next second.
    EXPECT_EQ(m.randomWait, 0);
    EXPECT_EQ(m.randomReadWait, 0);
    EXPECT_EQ(m.noAnswerStatus, 1);
    EXPECT_TRUE(m.isAnswered) << "question 9 takes no reply";
    EXPECT_EQ(data().loadData(keys::questionNumber("M", 9), -1, true), 10);
    // Question 9 shows the time it was delivered, never its predecessor's; its answer time is question 8's.
    EXPECT_EQ(std::to_string(m.getQTime(9)), data().loadData(keys::qusetionTime("M", 9, 9), "", true));
    EXPECT_GE(m.getQTime(9), m.getATime(8));
    EXPECT_EQ(m.getATime(9), m.getATime(8));

    clock().advance(1);
    hub.step();
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Mail);
    EXPECT_EQ(m.mailFlag, 1);
    // The mail hands the turn to the player, although question 9 itself had left it with the
    // partner.
    EXPECT_FALSE(m.isAnswered);

    m.mailRead(0);
    EXPECT_EQ(m.noAnswerStatus, 0);
    // Nothing moves the clock between reading the mail and this call, so the result is the wait
    // counted from the reading.
    const int64_t took = hub.untilDelivery(9);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 10);
    // One and a half times the 200 to 400 s that partner 7 gets at question 10.
    EXPECT_GE(took, 300) << "a late wait of a slow partner";
    EXPECT_LE(took, 600);
}

TEST_F(PacingTest, AStoryLogKeepsThePartnersTurn) {
    clock().useVirtualTime(kFirstStart + 8000);
    atQuestion("M", 9, 6);
    Hub hub("M");
    messageManager& m = hub.partner(9);
    hub.step();
    ASSERT_EQ(m.lastDelivery, messageManager::Delivery::Story);
    EXPECT_EQ(m.splogStatus, 1);
    EXPECT_TRUE(m.isAnswered);
    EXPECT_EQ(m.getLogData("status", 0), "1");
    // The hub's player is off here, so question 6 has to follow the story with no action from the
    // player, but not in the same second.
    EXPECT_GT(hub.untilDelivery(9), 0);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 6);
    EXPECT_EQ(m.splogStatus, 0);
    EXPECT_FALSE(m.isAnswered);
}

TEST_F(PacingTest, AStoryLogOfDetail3ComesBeforeAMailAtItsQuestion) {
    // SetUp() has started the world as "M"; the store and the shared context must change to "F"
    // before anything is saved for her.
    resetWorld("F");
    clock().useVirtualTime(kFirstStart + 8000);
    atQuestion("F", 8, 6);  // story 6/3 and mail 0 at 6
    Hub hub("F");
    messageManager& m = hub.partner(8);
    hub.step();
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Story);
    EXPECT_EQ(m.mailFlag, 0);
    hub.untilDelivery(8);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Mail);
    // untilDelivery() runs without a player by default, so the test reads the mail itself. Story,
    // mail and question all belong to number 6, which therefore does not change.
    m.mailRead(0);
    hub.untilDelivery(8);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 6);
}

TEST_F(PacingTest, ShownTimesOfDeliveredQuestions) {
    // startTime is 20161001000000; the hub is opened an hour after the first start.
    clock().useVirtualTime(kFirstStart + 3600);
    Hub hub("M");
    hub.step();
    auto shown = [](int partner, int q) { return data().loadData(keys::qusetionTime("M", partner, q), "", true); };
    EXPECT_EQ(shown(0, 0), "20161001000000") << "slot 0 appears at once";
    EXPECT_EQ(shown(2, 0), "20161001000300") << "slot 1 appears after 180 s";
    EXPECT_EQ(shown(9, 0), "20161001000400") << "slot 2 appears after 240 s";

    // A question that fell due while the game was closed shows when it was due.
    hub.answer(0, 0);
    // Read before the rebuild, while it is still the wait for question 1; that question's delivery
    // draws another.
    const int wait = hub.partner(0).randomWait;
    clock().advance(4 * 3600);
    hub.rebuild();
    hub.step();
    ASSERT_EQ(hub.partner(0).questionNumber, 1);
    // Counted from the answer at 01:00:00, not from the reopening at 05:00:00. A wait of 150 s
    // would show 20161001010230.
    EXPECT_EQ(shown(0, 1), addCalendarSeconds("20161001010000", wait).value());
    // Partner 4 (slot 6, due after 7200 s) had appeared when the hub was rebuilt.
    EXPECT_EQ(shown(4, 0), "20161001020000");
}

TEST_F(PacingTest, PartnersAppearingWhileTheGameRunsAndPartner6ShowTheDeliveryTime) {
    // Before partner 2's 180 s, so the hub is built while she has not yet appeared.
    clock().useVirtualTime(kFirstStart + 100);
    Hub hub("M");
    clock().useVirtualTime(kFirstStart + 1000);
    hub.step();  // partner 2 (due at 180) appears now and writes at once
    // 1000 s is 16 min 40 s: the moment of the step, not the 00:03:00 at which she was due.
    EXPECT_EQ(data().loadData(keys::qusetionTime("M", 2, 0), "", true), "20161001001640");

    resetWorld("F");
    clock().useVirtualTime(kFirstStart + 9000);
    Hub later("F");
    // The clock stands at 02:30:00. Partner 6 shows that time, while partner 5 shows 02:00:00,
    // when she fell due.
    later.step();
    EXPECT_EQ(data().loadData(keys::qusetionTime("F", 6, 0), "", true), nowCalendarText())
        << "partner 6 always shows the delivery time";
    EXPECT_EQ(data().loadData(keys::qusetionTime("F", 5, 0), "", true), "20161001020000");
}

TEST_F(PacingTest, AStepWithNothingDueSavesNothing) {
    Hub hub("M");
    hub.step();
    hub.answer(0, 0);
    // Removed only after the answer, which saves state of its own; from here on the file can
    // return only through a save made by a step.
    removeSettingsFile();
    for (int i = 0; i < 50; ++i) {  // the read receipt is 60 s away; partner 2 appears at 180 s
        clock().advance(1);
        hub.step();
    }
    EXPECT_FALSE(settingsFileExists());
    EXPECT_FALSE(hub.partner(0).readMark);
}

TEST_F(PacingTest, APartnerWithoutATurnStartWritesOnItsFirstActiveFrame) {
    clock().useVirtualTime(kFirstStart + 8000);
    Hub hub("M");
    hub.step();
    // Partner 1 is not in the list because it starts out locked at its first question.
    for (int i : {0, 2, 9, 3, 7, 4, 5}) EXPECT_TRUE(hub.partner(i).messageReadyFlag) << i;
}

}  // namespace
