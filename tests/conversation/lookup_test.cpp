// The script lookups of a conversation: texts by question, answer slot and
// mail line, mail and story data, lock data, and safety outside the script.
#include <gtest/gtest.h>

#include "conversation/content_library.h"
#include "conversation_harness.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Checks what a conversation hands out when asked for texts, mail, story and lock data by index or
// key. The tests build conversations straight from the shared context, without a hub, so nothing
// moves unless a test calls it. Script texts are compared with the content library or the
// conversation's own arrays, while answers and lock state come from the settings store, which is
// why a save made after construction shows in the next lookup. The last two tests go outside the
// valid ranges, where lookups fall back to empty texts or fixed defaults.
class LookupTest : public ConversationTest {};

// The same index 5 names a different script for each gender: 20 questions for "M", 19 for "F". The
// gender comes from the context, so firstStart must run before the second conversation is built.
TEST_F(LookupTest, ScriptIsCopiedFromTheContentOfThePlayersList) {
    messageManager m(5, testContext());
    const ScriptContent& s = ContentLibrary::instance().script("M", 5);
    EXPECT_EQ(m.questionCount, 20);
    EXPECT_EQ(m.getQ(3), s.questions[3].text);
    EXPECT_EQ(m.getQ(3), "M5 消息 3   ");  // trailing blanks kept
    EXPECT_EQ(m.mailCount, 5);
    EXPECT_EQ(m.lockQ, 8);
    EXPECT_EQ(m.unlockName, 6);
    EXPECT_EQ(m.unlockQ, -1);
    EXPECT_EQ(m.mailSender[0], ContentLibrary::instance().character("M", 9).fullName);

    firstStart("F");
    messageManager f(5, testContext());
    EXPECT_EQ(f.questionCount, 19);
    EXPECT_EQ(f.getQ(0), "F5 消息 0   ");
    EXPECT_EQ(f.mailSender[0], "路人 甲");
}

// Arguments 0 to 2 are positions in the current shuffle; from 3 on, getA(3 + q) gives the text of
// the answer saved for question q. Saving slot 2 for question 0 therefore changes getA(3) at once,
// on a conversation that already exists.
TEST_F(LookupTest, AnswerTextsFollowTheShuffleAndTheSavedSlots) {
    messageManager m(0, testContext());
    for (int position = 0; position < 3; ++position) EXPECT_EQ(m.getA(position), m.answers[0][m.choiceOrder[position]]);
    EXPECT_EQ(m.getA(3), m.answers[0][0]) << "before any answer the saved slot reads as 0";
    DataManager::getInstance()->saveData(keys::anwser("M", 0, 0), 2, true);
    EXPECT_EQ(m.getA(3), m.answers[0][2]);
}

TEST_F(LookupTest, MailLinesAreCountedFromTheMailsBefore) {
    messageManager m(5, testContext());  // mails of 2, 2, 2, 1, 1 lines
    EXPECT_EQ(m.getMQ(0, 3), m.mailLines[6]);
    EXPECT_EQ(m.getMA(0, 3), m.mailReplies[6]);
    EXPECT_EQ(m.getMQ(1, 2), m.mailLines[5]);
    EXPECT_EQ(m.getMQ(0, 4), m.mailLines[7]);
    EXPECT_EQ(m.getMData("Qno", 4), "18");
    EXPECT_EQ(m.getMData("Mailed", 3), "1");
    EXPECT_EQ(m.getMData("Qend", 2), "1");
    EXPECT_EQ(m.getMData("Qend", 3), "0");
}

TEST_F(LookupTest, MailDataByKey) {
    struct Case {
        const char* gender;
        int partner;
        const char* key;
        int k;
        const char* expected;
    };
    const Case cases[] = {
        {"M", 0, "Icon", 0, "10"},  // from partner 9
        {"M", 1, "Icon", 0, "01"},  // from partner 0
        {"M", 2, "Icon", 1, "11"},  // from outside the list
        {"F", 5, "Icon", 0, "11"},  {"F", 9, "No", 0, "3"},
        {"M", 9, "No", 0, "1"},     {"M", 0, "Name", 1, nullptr},  // partner 9's full name
        {"M", 0, "status", 0, "0"}, {"M", 0, "Sender", 0, ""},     // not a key
        {"M", 0, "", 0, ""},
    };
    // The gender is set before each construction because the conversation takes its script from
    // the context. A null expectation stands for the full name of partner 9 in that gender's list.
    for (const Case& c : cases) {
        firstStart(c.gender);
        messageManager m(c.partner, testContext());
        const std::string expected =
            c.expected ? c.expected : ContentLibrary::instance().character(c.gender, 9).fullName;
        EXPECT_EQ(m.getMData(c.key, c.k), expected) << c.gender << c.partner << " " << c.key << " " << c.k;
    }
}

TEST_F(LookupTest, StoryLogDataByKey) {
    messageManager m(9, testContext());  // logs at 6 and 16
    EXPECT_EQ(m.getLogData("No", 0), "2");
    EXPECT_EQ(m.getLogData("Appear", 1), "16");
    EXPECT_EQ(m.getLogData("Detail", 0), "0");
    EXPECT_EQ(m.getLogData("Dec", 0), ContentLibrary::instance().script("M", 9).stories[0].text);
    EXPECT_EQ(m.getLogData("status", 0), "0");
    EXPECT_EQ(m.getLogData("Other", 0), "");
    // Without story logs "No" still answers, with a count of "0"; only texts such as "Dec" come
    // back empty.
    messageManager none(0, testContext());
    EXPECT_EQ(none.getLogData("No", 0), "0");
}

TEST_F(LookupTest, LockDataIsOverOnceTheSavedFlagIsCleared) {
    messageManager locked(9, testContext());  // 16/6/-1
    EXPECT_EQ(locked.getQLockData("lockQ"), 16);
    EXPECT_EQ(locked.getQLockData("unlockName"), 6);
    EXPECT_EQ(locked.getQLockData("unlockQ"), -1);
    EXPECT_EQ(locked.getQLockData("other"), 0);
    // The conversation was built before this save, so the -1 for each key shows that the lookup
    // consults the store. Even the unknown key changes, from 0 to -1.
    DataManager::getInstance()->saveData(keys::qLock("M", 9), false, true);
    for (const char* key : {"lockQ", "unlockName", "unlockQ", "other"}) EXPECT_EQ(locked.getQLockData(key), -1);

    messageManager free(0, testContext());
    EXPECT_EQ(free.getQLockData("lockQ"), -1) << "no lock: construction marks it free";
}

TEST_F(LookupTest, IndexesOutsideTheScriptGiveEmptyTextAndChangeNothing) {
    messageManager m(5, testContext());
    // The snapshot is taken after construction, which may save keys of its own; the later size
    // check catches an entry added by a lookup.
    const auto before = eng::SettingsStore::instance().entries();
    EXPECT_EQ(m.getQ(-1), "");
    EXPECT_EQ(m.getQ(20), "");
    EXPECT_EQ(m.getQ(1000), "");
    EXPECT_EQ(m.getA(-1), "");
    EXPECT_EQ(m.getA(3 + 20), "");
    EXPECT_EQ(m.getMQ(0, 5), "");
    EXPECT_EQ(m.getMQ(0, -1), "");
    EXPECT_EQ(m.getMQ(2, 0), "") << "mail 0 has two lines; the third is not mail 1's first";
    EXPECT_EQ(m.getMA(-1, 0), "");
    EXPECT_EQ(m.getMData("Name", 5), "");
    EXPECT_EQ(m.getMData("Qno", -1), "");
    EXPECT_EQ(m.getLogData("Dec", 0), "") << "partner 5 has no story logs";
    m.mailRead(7);
    m.mailRead(-1);
    // A refused position returns 0, the same value as a neutral answer, so the unchanged question
    // number below is what tells the two apart.
    EXPECT_EQ(m.playerAnswer(3), 0);
    EXPECT_EQ(m.playerAnswer(-1), 0);
    EXPECT_EQ(m.questionNumber, 0);
    EXPECT_EQ(m.mailFlag, 0);
    EXPECT_EQ(eng::SettingsStore::instance().entries().size(), before.size());
    EXPECT_EQ(m.getQTime(-3), 200010011200);
    EXPECT_EQ(m.getATime(-1), 200010001200);
}

// Ten conversations exist, at 0 to 9, so 12 finds no script. Lock and no-answer questions must
// default to -1, since 0 would name the first question.
TEST_F(LookupTest, ACharacterIndexOutsideTheListLeavesOnlyTheDefaults) {
    messageManager m(12, testContext());
    EXPECT_EQ(m.questionCount, 0);
    EXPECT_EQ(m.lockQ, -1);
    EXPECT_EQ(m.noAnswerQuestion, -1);
    EXPECT_EQ(m.mailCount, 0);
    EXPECT_EQ(m.getQ(), "");
    EXPECT_EQ(m.appearStatus, 0);
    m.update(0);
    EXPECT_EQ(m.appearStatus, 0) << "no appearance slot: it never appears";
}

}  // namespace
