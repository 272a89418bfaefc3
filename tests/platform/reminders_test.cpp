// The reminders scheduled on going to the background, against the recording
// Java double: which partners get a next-message or first-message reminder,
// with which text, tag and delay; the day reminders; the player's switch.
#include <gmock/gmock.h>

#include <optional>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/reminders.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/utf8.h"
#include "saved_state_fixture.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

using testing::AnyOfArray;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StartsWith;

namespace {

// Saves conversation states in the settings store, runs the scheduling once and compares the calls
// that reach the recording Java double. Times are saved relative to the virtual clock at kNow, so
// every delay can be worked out by hand. The calls come in a fixed order: the cancel, three day
// reminders, then the partners' reminders. The parameterised cases look only at the partner part,
// and the RemindersOverall tests at the rest. State must be saved before run(), which reads it,
// and takeCalls() comes after.
DataManager* data() { return DataManager::getInstance(); }

// The state of one conversation as the conversation engine saves it.
struct Partner {
    // The partner's slot, which goes into the saved keys, the reminder's text and the number at
    // the end of its tag.
    int index;
    int answeredAgo;  // seconds since the partner's turn began
    // In seconds. The reminder is due after wait - answeredAgo: 250 - 100 = 150 s, scheduled as 2
    // min 30 s. Zero or less gives no reminder.
    int wait;         // the saved wait of that turn
    // The defaults describe a partner who is due to write back, so a case names only the flag that
    // should suppress the reminder.
    bool answered = true;
    bool ended = false;
    bool locked = false;
};

// One row of the parameterised test. The name also becomes the suffix of the test's name, so it
// must be unique and hold only characters that GoogleTest accepts there.
struct ReminderCase {
    const char* name;
    std::string gender;
    int played;  // seconds since the first start; negative: no first start saved
    // Partners left out have no turn saved and can only get a first-message reminder.
    std::vector<Partner> partners;
    std::vector<std::string> expected;  // partner reminders, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReminderCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ReminderCase& c, std::ostream* os) { *os << c.name; }

class Reminders : public SavedStateTest, public testing::WithParamInterface<ReminderCase> {
protected:
    void SetUp() override {
        SavedStateTest::SetUp();
        // Each gender and slot gets a text of its own, such as Mtext3 or Ftext8, so that a
        // reminder carrying another partner's text fails the comparison.
        for (const char* letter : {"M", "F"})
            for (int i = 0; i < Game::kPartnerCount; ++i)
                data()->saveData(keys::notiText(letter, i), letter + std::string("text") + std::to_string(i), true);
    }

    // Turns the relative times of a Partner into saved state. The answer time is stored as a
    // decimal string and the wait as an int, and the scheduling code reads them in those forms.
    void save(const std::string& gender, const Partner& p) {
        data()->saveData(keys::isAnswered(gender, p.index), p.answered, true);
        data()->saveData(keys::isEnd(gender, p.index), p.ended, true);
        data()->saveData(keys::lockNoti(gender, p.index), p.locked, true);
        data()->saveData(keys::randomWait(gender, p.index), p.wait, true);
        data()->saveData(keys::lastAnswerTime(gender, p.index), std::to_string(kNow - p.answeredAgo), true);
    }

    // Uses the game's own appearance tables, so a change to Game::kAppearTime or
    // Game::kAppearOrder also changes the delays and the order expected in the cases.
    static void run(const std::string& gender, bool debug = false) {
        scheduleReminders({gender, Game::kAppearTime, Game::kAppearOrder, debug});
    }

    // The calls after the cancel and the three day reminders.
    static std::vector<std::string> partnerReminders() {
        std::vector<std::string> calls = recording::takeCalls();
        std::vector<std::string> out;
        // Tells partner reminders by how their tags begin. The opening quote is part of the
        // search, so the words must start an argument and not merely occur inside a text.
        for (const std::string& c : calls)
            if (c.find("\"randomWait_") != std::string::npos || c.find("\"FristMessage_") != std::string::npos)
                out.push_back(c);
        return out;
    }
};

// Builds the line the double records for one partner reminder. The delay is split into whole
// minutes and the seconds left over: 3661 s is written as 61, 1. The last two arguments are the
// same for every reminder.
std::string reminder(const std::string& text, const std::string& tag, int minutes, int seconds) {
    return "scheduleNotification(\"" + text + "\", \"" + tag + "\", " + std::to_string(minutes) + ", " +
           std::to_string(seconds) + ", false, 0)";
}

// In seconds, and well beyond the 7200 s at which the last slots in these cases appear, so no
// first-message reminder mixes with the next-message ones.
constexpr int kLongAgo = 100000;  // every partner has appeared

// Saves the state of the case, schedules, and compares the whole list, so an extra, missing or
// reordered reminder fails. An empty expected list means that no partner may be reminded.
TEST_P(Reminders, SchedulesTheRightPartnerReminders) {
    const ReminderCase& c = GetParam();
    // A negative value leaves the key unsaved, which is a different state from a first start saved
    // as zero seconds ago.
    if (c.played >= 0) data()->saveData(keys::firstPlayTime(c.gender), std::to_string(kNow - c.played), true);
    for (const Partner& p : c.partners) save(c.gender, p);
    run(c.gender);
    EXPECT_THAT(partnerReminders(), ElementsAreArray(c.expected));
}

// First-message delays are the slot's appearance time less the time played. After 600 s, slots due
// at 1800 s are 20 minutes away and those due at 7200 s are 110 minutes away, while slots 2 and 9,
// due at 180 s and 240 s, have passed. After 7199 s one second is left. Next-message reminders
// come first, in index order however they were saved; first-message ones follow in order of
// appearance, which is why slot 9 can stand before slot 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reminders,
    testing::Values(
        ReminderCase{"WaitEndsInTwoAndAHalfMinutes",
                     "M",
                     kLongAgo,
                     {{3, 100, 250}},
                     {reminder("Mtext3", "randomWait_M_3", 2, 30)}},
        ReminderCase{"FemalePlayerUsesHerTextsAndTags",
                     "F",
                     kLongAgo,
                     {{0, 0, 3661}},
                     {reminder("Ftext0", "randomWait_F_0", 61, 1)}},
        ReminderCase{"OneSecondLeftIsStillReminded",
                     "M",
                     kLongAgo,
                     {{1, 249, 250}},
                     {reminder("Mtext1", "randomWait_M_1", 0, 1)}},
        ReminderCase{"WaitJustOverGetsNone", "M", kLongAgo, {{1, 250, 250}, {2, 400, 250}}, {}},
        ReminderCase{"WaitingForThePlayersReplyGetsNone", "M", kLongAgo, {{4, 10, 250, false}}, {}},
        ReminderCase{"EndedConversationGetsNone", "M", kLongAgo, {{4, 10, 250, true, true}}, {}},
        ReminderCase{"LockedConversationGetsNone", "M", kLongAgo, {{4, 10, 250, true, false, true}}, {}},
        ReminderCase{"SeveralPartnersInIndexOrder",
                     "M",
                     kLongAgo,
                     {{7, 0, 120}, {2, 0, 60}, {5, 30, 20}},
                     {reminder("Mtext2", "randomWait_M_2", 1, 0), reminder("Mtext7", "randomWait_M_7", 2, 0)}},
        ReminderCase{"TenMinutesInTheMalePlayerSkipsPartner8",
                     "M",
                     600,
                     {},
                     {reminder("Mtext3", "FristMessage_M_3", 20, 0), reminder("Mtext7", "FristMessage_M_7", 20, 0),
                      reminder("Mtext4", "FristMessage_M_4", 110, 0), reminder("Mtext5", "FristMessage_M_5", 110, 0)}},
        ReminderCase{"TenMinutesInTheFemalePlayerGetsPartner8",
                     "F",
                     600,
                     {},
                     {reminder("Ftext3", "FristMessage_F_3", 20, 0), reminder("Ftext8", "FristMessage_F_8", 20, 0),
                      reminder("Ftext7", "FristMessage_F_7", 20, 0), reminder("Ftext4", "FristMessage_F_4", 110, 0),
                      reminder("Ftext5", "FristMessage_F_5", 110, 0)}},
        // No first start saved reads as now: everybody but slot 0 is still to come, and
        // slots 8 and 9 never get a reminder.
        ReminderCase{"RightAfterTheFirstStart",
                     "M",
                     -1,
                     {},
                     {reminder("Mtext2", "FristMessage_M_2", 3, 0), reminder("Mtext9", "FristMessage_M_9", 4, 0),
                      reminder("Mtext3", "FristMessage_M_3", 30, 0), reminder("Mtext7", "FristMessage_M_7", 30, 0),
                      reminder("Mtext4", "FristMessage_M_4", 120, 0), reminder("Mtext5", "FristMessage_M_5", 120, 0)}},
        ReminderCase{"BothKindsTogether",
                     "M",
                     7199,
                     {{0, 10, 70}},
                     {reminder("Mtext0", "randomWait_M_0", 1, 0), reminder("Mtext4", "FristMessage_M_4", 0, 1),
                      reminder("Mtext5", "FristMessage_M_5", 0, 1)}}),
    [](const auto& test) { return std::string(test.param.name); });

using RemindersOverall = Reminders;

// The first start is long past, so no first message is pending, and no turn was saved for any
// partner. Neither kind of reminder has anything to work from.
TEST_F(RemindersOverall, APartnerThatNeverAppearedGetsNoNextMessageReminder) {
    data()->saveData(keys::firstPlayTime("M"), std::to_string(kNow - kLongAgo), true);
    run("M");
    EXPECT_THAT(partnerReminders(), ElementsAre());
}

TEST_F(RemindersOverall, CancelsFirstThenTheThreeDayRemindersWhateverTheTime) {
    // The delays must remain exactly 1440, 2880 and 4320 minutes, that is one, two and three times
    // 24 hours from now and not from a fixed hour of the day.
    eng::Clock::instance().useVirtualTime(kNow + 12345);  // another time of day
    data()->saveData(keys::firstPlayTime("M"), std::to_string(kNow - kLongAgo), true);
    run("M");
    std::vector<std::string> calls = recording::takeCalls();
    // One cancel and three day reminders. No partner adds a call, because none has a saved turn
    // and all first messages are past.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "cancelAllNotifications()");
    const char* tags[] = {"NOTIFICATION_DAY_1", "NOTIFICATION_DAY_2", "NOTIFICATION_DAY_3"};
    const int minutes[] = {1440, 2880, 4320};
    for (size_t d = 0; d < 3; ++d) {
        EXPECT_THAT(calls[d + 1], StartsWith("scheduleNotification(\""));
        // The text is drawn at random, so only the part after it is compared: the closing quote,
        // the tag and the delay.
        std::string tail = std::string("\", \"") + tags[d] + "\", " + std::to_string(minutes[d]) + ", 0, false, 0)";
        EXPECT_TRUE(calls[d + 1].ends_with(tail)) << calls[d + 1];
    }
}

// A text as the recording Java side writes it: printable ASCII as it is, every
// other character as its code point.
static std::string asRecorded(const std::string& text) {
    std::string out;
    for (char32_t c : eng::utf8::decode(text)) {
        // Quotes and backslashes are also written as code points, a quote as {U+22}. A text
        // therefore never contains a bare quote that could be taken for the end of the argument.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            // Room for the longest result: eight hex digits with the braces, U+ and the final zero
            // take 13 bytes.
            char code[16];
            std::snprintf(code, sizeof code, "{U+%X}", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out;
}

TEST_F(RemindersOverall, DayTextsAreDrawnFromEachDaysTexts) {
    // The fallback is a marker, so a key missing from the localisation file shows up here and not
    // as a text that never gets drawn.
    auto day = [](const char* key) {
        std::string text = LocalizedString(key, "ERROR");
        EXPECT_NE(text, "ERROR") << key;
        return asRecorded(text);
    };
    const std::vector<std::vector<std::string>> texts = {
        {day("NOTIFICATION_DAY_1_1"), day("NOTIFICATION_DAY_1_2")},
        {day("NOTIFICATION_DAY_2_1"), day("NOTIFICATION_DAY_2_2")},
        {day("NOTIFICATION_DAY_3_1"), day("NOTIFICATION_DAY_3_2"), day("NOTIFICATION_DAY_3_3")}};

    std::vector<std::set<std::string>> seen(3);
    // Seeding the process generator makes each draw repeatable. Thirty seeds give every text a
    // chance to come up; a change in how many numbers are drawn, or in what order, can change
    // which texts appear.
    for (int seed = 1; seed <= 30; ++seed) {
        eng::Rand48::process().seed(seed);
        run("M");
        std::vector<std::string> calls = recording::takeCalls();
        for (size_t d = 0; d < 3; ++d) {
            std::string call = calls.at(d + 1);
            // The text starts after scheduleNotification(" which is 22 characters long, and ends
            // where the quote, comma and day tag begin.
            std::string text = call.substr(22, call.find("\", \"NOTIFICATION_DAY_") - 22);
            EXPECT_THAT(text, AnyOfArray(texts[d]));
            seen[d].insert(text);
        }
    }
    // Every text seen was already checked to belong to its day, so equal counts mean that each one
    // was drawn at least once.
    for (size_t d = 0; d < 3; ++d) EXPECT_EQ(seen[d].size(), texts[d].size()) << "day " << d + 1;
}

TEST_F(RemindersOverall, SwitchedOffByThePlayerOnlyCancels) {
    // Must be saved before run(): the notification manager reads the switch when it is made, and
    // the fixture's set-up has just destroyed the old one.
    data()->saveData(keys::isPushUpOn(), false, true);
    // This partner would otherwise be reminded in 2 min 30 s, so the lone cancel shows that the
    // switch holds back partner reminders as well as day reminders.
    save("M", {3, 100, 250});
    run("M");
    EXPECT_THAT(recording::takeCalls(), ElementsAre("cancelAllNotifications()"));
}

TEST_F(RemindersOverall, DebugModeLogsWhatIsScheduled) {
    recording::willReturn("getScheduledNotifications", "LIST OF PENDING");
    eng::log::Capture log;
    run("M", false);
    // Checked before the second run, because both runs write to the same capture.
    EXPECT_FALSE(log.contains("LIST OF PENDING"));
    run("M", true);
    EXPECT_TRUE(log.contains("LIST OF PENDING"));
}

}  // namespace

// A reminder's "open" action brings up the partner its tag names, and nothing for any other tag.
TEST(ReminderPartner, IsTheCharacterOfAPartnersReminderTag) {
    struct Case {
        const char* tag;
        std::optional<int> partner;
    };
    // Besides the day tag, the rejected tags are near misses: a number beyond the last slot, no
    // gender letter, no number, and a character after the number. The whole tag has to match, not
    // just its start.
    const Case cases[] = {
        {"randomWait_M_3", 3},      {"FristMessage_F_8", 8},   {"randomWait_F_0", 0},
        {"NOTIFICATION_DAY_1", {}}, {"randomWait_M_10", {}},   {"randomWait__3", {}},
        {"randomWait_M_", {}},      {"FristMessage_M_3x", {}}, {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(reminderPartner(c.tag), c.partner) << c.tag;
}
