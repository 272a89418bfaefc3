// Conversation progression: appearance, answers and affection, mails and
// their stretches, locks on answers and mail reads, lock release, endings,
// retry, notices and saved times.
#include <gtest/gtest.h>

#include "conversation/calendar_time.h"
#include "conversation/lock_release.h"
#include "conversation_harness.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Follows conversations from a partner's first appearance through answers, mails, locks and
// endings to a retry. Tests write a saved state, build a hub or a single conversation on it, and
// then check both the object's fields and the saved keys, which have to agree. The question number
// is the thread through it all: an answer raises it, a mail holds it, a lock or the ending is
// taken when it gets there. Saved state must be written before construction, and the clock set
// after each world reset.
DataManager& data() { return *DataManager::getInstance(); }

class ProgressionTest : public ConversationTest {
protected:
    // Saved state of a partner about to be delivered its question q.
    void atQuestion(const std::string& gender, int partner, int q, int motion = 50) {
        // These keys are read when the conversation is built, so the helper has no effect on one
        // that already exists.
        data().saveData(keys::questionNumber(gender, partner), q, true);
        data().saveData(keys::motion(gender, partner), motion, true);
        data().saveData(keys::isAnswered(gender, partner), true, true);
        // The text "0" means that no turn has started, so there is no answer time to wait from and
        // the next delivery is due on the first active step.
        data().saveData(keys::lastAnswerTime(gender, partner), std::string("0"), true);
    }
    // Saved state of a partner whose question q waits for the player.
    void waitingAt(const std::string& gender, int partner, int q, int motion = 50) {
        // The order matters: atQuestion saves isAnswered as true, and the next line turns it back
        // to false. Reversed, the partner would be on turn and would not wait for the player.
        atQuestion(gender, partner, q, motion);
        data().saveData(keys::isAnswered(gender, partner), false, true);
        data().saveData(keys::messageReady(gender, partner), true, true);
    }
};

// Appearance status goes from 0, not there yet, to 1, active, or 2, locked. Slot 1 is due at 180
// seconds, so the step at 179 must leave partner 2 at 0 and the step one second later must bring
// it in and raise the count from 1 to 2.
TEST_F(ProgressionTest, ANewPlayerMeetsPartnersOneAfterAnother) {
    Hub hub("M");
    ConversationContext* game = &testContext();
    EXPECT_EQ(hub.partner(0).appearStatus, 1);
    EXPECT_EQ(hub.partner(1).appearStatus, 2) << "slot 9 is due at once but locked at its first question";
    EXPECT_TRUE(data().loadData(keys::lockNoti("M", 1), false, true));
    EXPECT_EQ(game->contCount, 1) << "a partner locked at its first question does not count";
    EXPECT_EQ(data().loadData(keys::contNum("M"), 0, true), 1);
    EXPECT_FALSE(data().loadData(keys::qLock("M", 0), true, true)) << "no lock: marked free";

    hub.step();
    messageManager& first = hub.partner(0);
    EXPECT_EQ(first.lastDelivery, messageManager::Delivery::Question);
    EXPECT_TRUE(first.messageReadyFlag);
    EXPECT_FALSE(first.isAnswered);
    EXPECT_TRUE(first.messageReady());

    eng::Clock::instance().useVirtualTime(kFirstStart + 179);
    hub.step();
    EXPECT_EQ(hub.partner(2).appearStatus, 0);
    eng::Clock::instance().advance(1);
    hub.step();
    EXPECT_EQ(hub.partner(2).appearStatus, 1);
    EXPECT_TRUE(hub.partner(2).listDirty);
    EXPECT_EQ(game->contCount, 2);
    EXPECT_EQ(data().loadData(keys::contNum("M"), 0, true), 2);
}

// Slot 0 adds 20, slot 2 adds 10 and slot 1 takes 30, held within 0 to 100: 90 + 20 gives 100, and
// 20 - 30 gives 0. Reaching 0 ends the conversation, so 30 ends it while 31 goes on with 1 left.
TEST_F(ProgressionTest, AnswersMoveAffectionWithinItsBounds) {
    struct Case {
        int motion, slot, result, after;
        bool ends;
    };
    const Case cases[] = {
        {90, 0, 1, 100, false}, {50, 0, 1, 70, false}, {50, 2, 0, 60, false}, {95, 2, 0, 100, false},
        {50, 1, -1, 20, false}, {20, 1, -1, 0, true},  {30, 1, -1, 0, true},  {31, 1, -1, 1, false},
    };
    for (const Case& c : cases) {
        resetWorld("M");
        waitingAt("M", 0, 4, c.motion);
        messageManager m(0, testContext());
        eng::Clock::instance().advance(42);
        // playerAnswer takes a position on screen, not a slot, so the slot has to be translated
        // through the current shuffle first.
        EXPECT_EQ(m.playerAnswer(positionOf(m, c.slot)), c.result) << c.motion << "/" << c.slot;
        EXPECT_EQ(m.motion, c.after) << c.motion << "/" << c.slot;
        EXPECT_EQ(m.isEnd, c.ends) << c.motion << "/" << c.slot;
        EXPECT_EQ(m.questionNumber, 5);
        EXPECT_TRUE(m.isAnswered);
        EXPECT_FALSE(m.messageReadyFlag);
        EXPECT_EQ(data().loadData(keys::motion("M", 0), -1, true), c.after);
        // The slot is saved rather than the shuffled position, so it still names the same text
        // under another shuffle. It belongs to question 4, although the number has already moved
        // on to 5.
        EXPECT_EQ(data().loadData(keys::anwser("M", 0, 4), -1, true), c.slot);
        EXPECT_EQ(data().loadData(keys::anwserTime("M", 0, 4), "", true), "20161001000042");
        EXPECT_EQ(data().loadData(keys::lastAnswerTime("M", 0), "", true), epochText(kFirstStart + 42));
        EXPECT_EQ(data().loadData(keys::questionNumber("M", 0), -1, true), 5);
        EXPECT_EQ(data().loadData(keys::isEnd("M", 0), false, true), c.ends);
    }
}

// The mail flag runs from 0, none, through 1, arrived, to 2, read. The number stays 10 for both
// the mail and the question after it, and the flag falls back to 0 only when question 11 arrives.
TEST_F(ProgressionTest, AMailHoldsBackItsQuestionUntilRead) {
    atQuestion("M", 0, 10);  // the player has just answered question 9
    Hub hub("M");
    messageManager& m = hub.partner(0);
    ASSERT_GE(hub.untilDelivery(0), 0);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Mail);
    EXPECT_EQ(m.mailFlag, 1);
    EXPECT_FALSE(m.isAnswered);
    EXPECT_FALSE(m.messageReadyFlag);
    EXPECT_EQ(m.questionNumber, 10);
    EXPECT_EQ(m.getMData("status", 0), "1");
    EXPECT_EQ(hub.untilDelivery(0, 3600), -1) << "nothing more until the mail is read";

    m.mailRead(0);
    // Reading the mail starts the next wait just as an answer does. The time is kept so that the
    // second reading below can be shown to leave it alone.
    const std::string readAt = epochText(eng::Clock::instance().now());
    EXPECT_EQ(m.mailFlag, 2);
    EXPECT_TRUE(m.isAnswered);
    EXPECT_TRUE(data().loadData(keys::mailReaded("M", 0, 0), false, true));
    EXPECT_EQ(data().loadData(keys::lastAnswerTime("M", 0), "", true), readAt);

    ASSERT_GT(hub.untilDelivery(0), 0);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 10);
    EXPECT_TRUE(m.messageReadyFlag);
    EXPECT_EQ(m.mailFlag, 2);

    // Reading it again changes nothing that starts a wait.
    eng::Clock::instance().advance(100);
    // Question 10 is now waiting for its answer. If this call set isAnswered again, the partner
    // would be on turn without a reply.
    m.mailRead(0);
    EXPECT_EQ(data().loadData(keys::lastAnswerTime("M", 0), "", true), readAt);
    EXPECT_FALSE(m.isAnswered);

    hub.answer(0, 0);
    ASSERT_GT(hub.untilDelivery(0), 0);
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(m.questionNumber, 11);
    EXPECT_EQ(m.mailFlag, 0) << "the stretch of mail 0 is over";
}

// Mails at neighbouring questions: the second is due while the first one's
// stretch still holds the read flag.
TEST_F(ProgressionTest, MailsAtNeighbouringQuestionsBothArriveOnce) {
    struct Case {
        int partner, first, second;
    };
    for (const Case c : {Case{8, 6, 7}, Case{9, 11, 12}}) {
        resetWorld("F");
        // Starting one question early lets the first mail be reached by normal play, with the
        // hub's player answering questions and reading mails on the way.
        atQuestion("F", c.partner, c.first - 1);
        Hub hub("F");
        messageManager& m = hub.partner(c.partner);
        int arrivals[5] = {};
        ASSERT_TRUE(hub.runUntil(
            [&] {
                // The condition runs right after a step and before the player acts, so each
                // arrival is counted on its own step. A mail at any other number than the first
                // lands in the second counter.
                if (m.lastDelivery == messageManager::Delivery::Mail) ++arrivals[m.questionNumber == c.first ? 0 : 1];
                // Two questions past the second mail its stretch is over as well, which is why the
                // flag is expected to be 0 at the end.
                return m.questionNumber == c.second + 2;
            },
            6 * 3600))
            << "F" << c.partner;
        EXPECT_EQ(arrivals[0], 1) << "F" << c.partner;
        EXPECT_EQ(arrivals[1], 1) << "F" << c.partner << ": the mail at " << c.second << " must arrive";
        // F8 has the pair as mails 0 and 1, while for F9 it is mails 1 and 2.
        const int k = c.partner == 8 ? 0 : 1;
        EXPECT_TRUE(data().loadData(keys::mailReaded("F", c.partner, k), false, true));
        EXPECT_TRUE(data().loadData(keys::mailReaded("F", c.partner, k + 1), false, true));
        EXPECT_EQ(m.mailFlag, 0);
    }
}

TEST_F(ProgressionTest, AReadMailDoesNotArriveAgain) {
    resetWorld("F");
    atQuestion("F", 8, 7);
    // A flag of 2 alone could stem from the mail before, at question 6. It is the read mark of
    // mail 1 itself, saved next, that keeps the mail at 7 from coming again.
    data().saveData(keys::mailFlag("F", 8), 2, true);
    data().saveData(keys::mailReaded("F", 8, 1), true, true);
    Hub hub("F");
    ASSERT_GE(hub.untilDelivery(8), 0);
    EXPECT_EQ(hub.partner(8).lastDelivery, messageManager::Delivery::Question);
    EXPECT_EQ(hub.partner(8).mailFlag, 2);
}

// The partner waits one question before the lock, and the answer moves it there. With no mail at
// that question the lock closes at once; otherwise the conversation stays active until the mail is
// read, as a locked one would not deliver it.
TEST_F(ProgressionTest, LocksOnReachingTheLockQuestion) {
    struct Case {
        const char* gender;
        int partner, lockQ;
        bool mailFirst;  // a mail arrives at the lock question: the lock waits for its reading
    };
    const Case cases[] = {{"M", 9, 16, false}, {"M", 5, 8, true}, {"F", 2, 10, true}, {"F", 4, 15, false}};
    for (const Case& c : cases) {
        resetWorld(c.gender);
        eng::Clock::instance().useVirtualTime(kFirstStart + 8000);  // everyone has appeared
        waitingAt(c.gender, c.partner, c.lockQ - 1);
        Hub hub(c.gender);
        messageManager& m = hub.partner(c.partner);
        ASSERT_EQ(m.appearStatus, 1);
        hub.answer(c.partner, 0);
        if (c.mailFirst) {
            EXPECT_EQ(m.appearStatus, 1) << c.gender << c.partner;
            ASSERT_GE(hub.untilDelivery(c.partner), 0);
            ASSERT_EQ(m.mailFlag, 1);
            // The mail is looked up by its question, as the one at the lock question need not be
            // the first in the script.
            for (int k = 0; k < m.mailCount; ++k)
                if (m.mailQuestion[k] == c.lockQ) m.mailRead(k);
        }
        EXPECT_EQ(m.appearStatus, 2) << c.gender << c.partner;
        EXPECT_TRUE(m.stampNowAfterAppear);
        EXPECT_TRUE(data().loadData(keys::lockNoti(c.gender, c.partner), false, true));
        EXPECT_EQ(hub.untilDelivery(c.partner, 3600), -1) << "a locked conversation waits";
    }
}

// The lock opens once the other partner's number reaches the target less one. For a target of 6, 4
// keeps it and 5 releases it; for the end of 20 messages, 18 keeps it and 19 releases it.
TEST_F(ProgressionTest, ALockIsReleasedAtTheTargetMinusOne) {
    struct Case {
        const char* what;
        const char* gender;
        int waiting, waitingAt, partner, below;  // the partner at `below` keeps the lock, one more releases it
        bool counts;                             // the waiting partner had not started
    };
    const Case cases[] = {
        {"M1 waits for M0 to reach 6", "M", 1, 0, 0, 4, true},
        {"M5 waits for the end of M6 (20 messages)", "M", 5, 8, 6, 18, false},
        {"F1 waits for F8 to reach 3", "F", 1, 0, 8, 1, true},
        {"F3 waits for F2 to reach 10", "F", 3, 3, 2, 8, false},
    };
    for (const Case& c : cases) {
        resetWorld(c.gender);
        eng::Clock::instance().useVirtualTime(kFirstStart + 8000);  // everyone has appeared
        atQuestion(c.gender, c.waiting, c.waitingAt);
        Hub hub(c.gender);
        // The release check gets all ten conversations in slot order, not by character index, and
        // finds the awaited partner among them.
        messageManager* all[10];
        for (int s = 0; s < 10; ++s) all[s] = &hub.slot(s);
        messageManager& w = hub.partner(c.waiting);
        ASSERT_EQ(w.appearStatus, 2) << c.what;
        ConversationContext* game = &testContext();
        const int count = game->contCount;

        // Setting the field without saving is enough, because the check looks at the live
        // conversations.
        hub.partner(c.partner).questionNumber = c.below;
        EXPECT_FALSE(releaseLockIfDue(w, all)) << c.what;
        EXPECT_EQ(w.appearStatus, 2) << c.what;

        hub.partner(c.partner).questionNumber = c.below + 1;
        EXPECT_TRUE(releaseLockIfDue(w, all)) << c.what;
        EXPECT_EQ(w.appearStatus, 1) << c.what;
        // A partner locked at question 0 was left out of the count when the hub was built, so its
        // release adds one. One locked later, such as M5 at question 8, was counted already.
        EXPECT_EQ(game->contCount, count + (c.counts ? 1 : 0)) << c.what;
        EXPECT_FALSE(data().loadData(keys::qLock(c.gender, c.waiting), true, true)) << c.what;
        EXPECT_FALSE(data().loadData(keys::lockNoti(c.gender, c.waiting), true, true)) << c.what;
        EXPECT_EQ(w.getQLockData("lockQ"), -1) << c.what;
        EXPECT_FALSE(releaseLockIfDue(w, all)) << "only a waiting conversation is released";
    }
}

// The store keeps the highest count ever reached, while the context holds the present one. Here
// the release raises the present count to 2, and the saved 9 must survive it.
TEST_F(ProgressionTest, ReleaseRaisesButNeverLowersTheHighestCount) {
    Hub hub("M");
    messageManager* all[10];
    for (int s = 0; s < 10; ++s) all[s] = &hub.slot(s);
    // M1 waits for question 6, so 5 is the lowest number that releases it.
    hub.partner(0).questionNumber = 5;
    data().saveData(keys::contNum("M"), 9, true);
    ASSERT_TRUE(releaseLockIfDue(hub.partner(1), all));
    EXPECT_EQ(data().loadData(keys::contNum("M"), 0, true), 9);
    EXPECT_EQ(testContext().contCount, 2);
}

// Affection of 80 or more on reaching the last question gives the good end, so 79 misses it. Only
// a good end leaves a message ready and saves the ending and gift keys; both kinds set isEnd and
// stop deliveries.
TEST_F(ProgressionTest, TheLastQuestionEndsTheConversation) {
    struct Case {
        const char* gender;
        int motion;
        bool good;
        const char* list;  // letter of the partner list in the gift and ending keys
        const char* other;
    };
    // A gender code that is neither (an unreadable saved gender reads as "")
    // talks to list F, whose partners carry the letter "M".
    const Case cases[] = {{"M", 79, false, "F", "M"}, {"M", 80, true, "F", "M"},  {"F", 80, true, "M", "F"},
                          {"F", 100, true, "M", "F"}, {"F", 50, false, "M", "F"}, {"", 90, true, "M", "F"}};
    for (const Case& c : cases) {
        resetWorld(c.gender);
        // Numbers start at 0, so 18 is the last of 19 questions, and one step is enough to end the
        // conversation there.
        atQuestion(c.gender, 0, 18, c.motion);  // the last of 19
        Hub hub(c.gender);
        hub.step();
        messageManager& m = hub.partner(0);
        const std::string who = std::string("'") + c.gender + "' " + std::to_string(c.motion);
        EXPECT_TRUE(m.isEnd) << who;
        // The end flag is kept under the player's own gender code, even an empty one, unlike the
        // gift and ending keys below, which use the letter of the partner list.
        EXPECT_TRUE(data().loadData(keys::isEnd(c.gender, 0), false, true));
        EXPECT_EQ(m.messageReady(), c.good) << who;
        EXPECT_EQ(data().loadData(keys::goodEnd(c.list, 0), false, true), c.good) << who;
        EXPECT_EQ(data().loadData(keys::giftSee(c.list, 0), false, true), c.good) << who;
        EXPECT_FALSE(data().loadData(keys::goodEnd(c.other, 0), false, true)) << who << ": the partner list's letter";
        EXPECT_FALSE(data().loadData(keys::giftSee(c.other, 0), false, true)) << who;
        EXPECT_EQ(hub.untilDelivery(0, 3600), -1);
    }
}

// An affection of 20 less 30 is held at 0, which ends the conversation in the middle of the
// script, with no message ready and no further delivery.
TEST_F(ProgressionTest, ABadAnswerEndsAtOnce) {
    waitingAt("M", 0, 3, 20);
    Hub hub("M");
    EXPECT_EQ(hub.answer(0, 1), -1);
    EXPECT_TRUE(hub.partner(0).isEnd);
    EXPECT_FALSE(hub.partner(0).messageReady());
    EXPECT_EQ(hub.untilDelivery(0, 3600), -1);
}

// Retry puts number, affection, mail and no-answer state back to the start but keeps saved answers
// and endings. Each of these is given a value other than its default beforehand, so that a reset
// can be told from a key that was never set.
TEST_F(ProgressionTest, RetryStartsOverAndKeepsThePast) {
    waitingAt("M", 0, 12, 90);
    data().saveData(keys::mailReaded("M", 0, 0), true, true);
    data().saveData(keys::mailFlag("M", 0), 2, true);
    data().saveData(keys::anwser("M", 0, 3), 2, true);
    data().saveData(keys::goodEnd("F", 0), true, true);
    data().saveData(keys::noAnswerStatus("M", 0), 1, true);
    // Moving an hour on separates the time of delivery from the first start; otherwise the shown
    // time checked at the end would be the same either way.
    eng::Clock::instance().advance(3600);
    Hub hub("M");
    messageManager& m = hub.partner(0);
    eng::log::setMinimumLevel(eng::log::Level::Info);
    eng::log::setEchoToStderr(false);
    // The capture has to exist before retry runs, since the messages checked below are written
    // during that call.
    eng::log::Capture log;
    m.retry();
    EXPECT_TRUE(log.contains("CHECK init myNum 0 unlockStatus1"));
    EXPECT_TRUE(log.contains("CHECK RETRY!!?"));
    EXPECT_EQ(m.questionNumber, 0);
    EXPECT_EQ(m.motion, 50);
    EXPECT_EQ(m.mailFlag, 0);
    EXPECT_EQ(m.noAnswerStatus, 0);
    EXPECT_TRUE(m.isAnswered);
    // This flag makes the next question show the clock's time instead of the time it was due. It
    // serves one delivery and is cleared by it.
    EXPECT_TRUE(m.stampNow);
    EXPECT_EQ(data().loadData(keys::lastAnswerTime("M", 0), "", true), "0");
    EXPECT_FALSE(data().loadData(keys::mailReaded("M", 0, 0), true, true));
    EXPECT_EQ(data().loadData(keys::anwser("M", 0, 3), 0, true), 2) << "answers are kept";
    EXPECT_TRUE(data().loadData(keys::goodEnd("F", 0), false, true)) << "endings are kept";

    hub.step();
    EXPECT_EQ(m.lastDelivery, messageManager::Delivery::Question) << "the first question comes at once";
    EXPECT_EQ(m.questionNumber, 0);
    EXPECT_EQ(data().loadData(keys::qusetionTime("M", 0, 0), "", true), nowCalendarText())
        << "shown at the time of delivery";
    EXPECT_FALSE(m.stampNow);
}

TEST_F(ProgressionTest, RetryOfAPartnerLockedAtItsFirstQuestionStaysLocked) {
    Hub hub("M");
    messageManager& m = hub.partner(1);
    ASSERT_EQ(m.appearStatus, 2);
    // The notice is cleared by hand so that finding it true afterwards proves that retry locked
    // the partner again.
    data().saveData(keys::lockNoti("M", 1), false, true);
    m.retry();
    EXPECT_EQ(m.appearStatus, 2);
    EXPECT_TRUE(data().loadData(keys::lockNoti("M", 1), false, true));
    EXPECT_EQ(testContext().contCount, 1) << "retry does not count";
}

TEST_F(ProgressionTest, MailNoticeForTheCurrentQuestion) {
    Hub hub("M");
    // With the file gone, any save during the check would bring it back.
    removeSettingsFile();
    EXPECT_EQ(hub.partner(0).checkNotiMail(0), "");
    EXPECT_FALSE(settingsFileExists()) << "no mail, nothing saved";

    for (const char* gender : {"M", "F"}) {
        resetWorld(gender);
        // The script of partner 9 has a mail at question 10 for "M" and at question 5 for "F".
        atQuestion(gender, 9, gender == std::string("M") ? 10 : 5);
        Hub h(gender);
        messageManager& m = h.partner(9);
        const std::string expected = m.mailSender[0] + "发来了邮件                  ";
        // Flag 1 has to be tried first: flag 0 saves the text, after which the empty key could no
        // longer show that flag 1 leaves the store alone.
        EXPECT_EQ(m.checkNotiMail(1), expected);
        EXPECT_EQ(data().loadData(keys::notiText(gender, 9), "", true), "") << "flag 1 only reads";
        EXPECT_EQ(m.checkNotiMail(0), expected);
        EXPECT_EQ(data().loadData(keys::notiText(gender, 9), "", true), expected);
    }
}

// Saved times are 14-digit texts read as numbers. Fallbacks are told apart by value: one for a
// question never delivered, one for an answer never given, and a third for text that is not a
// time.
TEST_F(ProgressionTest, SavedTimesAsNumbers) {
    messageManager m(2, testContext());  // no-answer question 9: question 8 takes no reply
    data().saveData(keys::anwserTime("M", 2, 7), std::string("20161001101010"), true);
    // Question 8 gets a time of its own so that the lookup can be seen to pass over it and return
    // that of question 7.
    data().saveData(keys::anwserTime("M", 2, 8), std::string("20161001111111"), true);
    data().saveData(keys::qusetionTime("M", 2, 3), std::string("20161002030405"), true);
    data().saveData(keys::qusetionTime("M", 2, 4), std::string("junk"), true);
    EXPECT_EQ(m.getATime(8), 20161001101010) << "the question before the no-answer one shows its predecessor's";
    EXPECT_EQ(m.getATime(7), 20161001101010);
    EXPECT_EQ(m.getQTime(3), 20161002030405);
    EXPECT_EQ(m.getQTime(5), 200010011200) << "never delivered";
    EXPECT_EQ(m.getATime(5), 200010001200) << "never answered";
    EXPECT_EQ(m.getQTime(4), 201610011200) << "unreadable";
}

// The call returns the mark as it stood before, and passing true sets it afterwards. That is why
// the second call still gives false and only the third sees the change.
TEST_F(ProgressionTest, ReadMarkOfTheChatScreen) {
    messageManager m(0, testContext());
    EXPECT_FALSE(m.Readed(false));
    EXPECT_FALSE(m.Readed(true));
    EXPECT_TRUE(m.Readed(false));
}

}  // namespace
