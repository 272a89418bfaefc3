// The partner shown typing: how long by the message's length and the
// partner's pace, when in the turn (the last seconds before the question
// lands, from the read receipt on), and that the guess of what the next step
// delivers is what it then delivers, for every partner through their stories.
#include <gtest/gtest.h>

#include "conversation/reply_pacing.h"
#include "conversation_harness.h"
#include "engine/base/clock.h"
#include "engine/base/utf8.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

DataManager& data() { return *DataManager::getInstance(); }
eng::Clock& virtualClock() { return eng::Clock::instance(); }

class TypingTest : public ConversationTest {};

}  // namespace

TEST(TypingSeconds, GrowWithTheLengthUpToACapAndSlowPartnersTypeSlower) {
    const struct {
        size_t characters;
        int partner;
        int seconds;
    } cases[] = {
        {0, 0, 3},    {3, 0, 3}, {4, 0, 4},   {17, 0, 7},  {28, 0, 10},
        {500, 0, 10}, {0, 1, 4}, {17, 3, 10}, {28, 8, 15}, {100000, 9, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typingSeconds(c.characters, c.partner), c.seconds)
            << c.characters << " characters, partner " << c.partner;
}

TEST_F(TypingTest, TheLastSecondsBeforeTheQuestionLandsAfterTheReadReceipt) {
    for (int partner : {0, 1}) {  // a partner at the usual pace and a slow one
        SCOPED_TRACE(partner);
        resetWorld("M");
        data().saveData(keys::questionNumber("M", partner), 3, true);
        data().saveData(keys::isAnswered("M", partner), true, true);
        Hub hub("M");
        messageManager& m = hub.partner(partner);
        hub.step();  // question 3 lands
        ASSERT_EQ(m.lastDelivery, messageManager::Delivery::Question);
        EXPECT_FALSE(m.partnerTyping()) << "the player's turn";
        hub.answer(partner, 0);
        const int64_t answeredAt = virtualClock().now();
        const int typing = typingSeconds(eng::utf8::length(m.getQ()), partner);
        ASSERT_LT(typing, m.randomWait - m.randomReadWait);
        for (int64_t t = 0; t <= m.randomWait; ++t) {
            virtualClock().useVirtualTime(answeredAt + t);
            hub.step();
            const bool landed = t == m.randomWait || m.lastDelivery != messageManager::Delivery::None;
            EXPECT_EQ(m.partnerTyping(), !landed && t >= m.randomWait - typing) << "second " << t;
            if (landed) break;
        }
        EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    }
}

TEST_F(TypingTest, NeverBeforeTheReadReceiptWhenTheWaitIsShort) {
    data().saveData(keys::questionNumber("M", 0), 3, true);
    data().saveData(keys::isAnswered("M", 0), true, true);
    Hub hub("M");
    messageManager& m = hub.partner(0);
    hub.step();
    hub.answer(0, 0);
    m.randomReadWait = 60;
    m.randomWait = 61;  // the question follows the receipt within its typing time
    const int64_t answeredAt = virtualClock().now();
    virtualClock().useVirtualTime(answeredAt + 59);
    hub.step();
    EXPECT_FALSE(m.partnerTyping());
    virtualClock().useVirtualTime(answeredAt + 60);
    hub.step();
    EXPECT_TRUE(m.readMark);
    EXPECT_TRUE(m.partnerTyping());
}

// What the step delivers (a question, a mail, a story log) against the
// guess read just before it, over every partner's whole story, both lists.
TEST_F(TypingTest, TheGuessOfTheNextDeliveryMatchesWhatArrives) {
    for (const char* gender : {"M", "F"}) {
        SCOPED_TRACE(gender);
        resetWorld(gender);
        Hub hub(gender);
        int questions = 0, others = 0;
        for (int64_t second = 0; second < 6 * 86400; ++second) {
            bool guess[10];
            for (int s = 0; s < 10; ++s) guess[s] = hub.slot(s).nextDeliveryIsQuestion();
            hub.step();
            for (int s = 0; s < 10; ++s) {
                const messageManager& m = hub.slot(s);
                if (m.lastDelivery == messageManager::Delivery::None) continue;
                const bool question = m.lastDelivery == messageManager::Delivery::Question;
                EXPECT_EQ(guess[s], question) << "partner " << m.characterIndex << " at question " << m.questionNumber;
                (question ? questions : others) += 1;
            }
            hub.act(static_cast<int>(second % 3));
            virtualClock().advance(1);
        }
        EXPECT_GT(questions, 100);
        EXPECT_GT(others, 5) << "mails and story logs came too";
    }
}
