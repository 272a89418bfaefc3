// The key catalogue: the exact stored names (misspellings are part of the
// save format), and a save of every catalogued key that survives a restart.
#include <gtest/gtest.h>

#include <set>

#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "temp_data_dir.h"

namespace {

// Checks the key catalogue from three sides: the key builders against literal names, describe() as
// the way back from a concrete name to its entry, and the defaults held in those entries. The last
// two tests walk catalogue() itself, so a newly added entry is covered without editing them. They
// turn each format into a concrete key by filling in its placeholders. The round trip then saves
// through DataManager, reopens the store and loads with the same type and encrypted flag.
TEST(SavedKeys, FormattedNamesAreTheStoredOnes) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // partnerList() gives the opposite letter, so "M" leads to giftSee_F_6. An empty list gives M,
    // just as "F" does.
    const Case cases[] = {
        {keys::questionNumber("M", 3), "QuestionNumber_M_3"},
        {keys::motion("F", 0), "motion_F_0"},
        {keys::readed("M", 9), "Readed_M_9"},
        {keys::qLock("F", 2), "QLock_F_2"},
        {keys::anwser("M", 4, 20), "anwser_M_4_20"},
        {keys::anwserTime("F", 1, 0), "anwserTime_F_1_0"},
        {keys::qusetionTime("M", 7, 12), "QusetionTime_M_7_12"},
        {keys::mailReaded("F", 5, 4), "mailReaded_F_5_4"},
        {keys::firstPlayTime("F"), "FirstPlayTime_F"},
        {keys::contNum("M"), "ContNum_M"},
        {keys::giftSee(keys::partnerList("M"), 6), "giftSee_F_6"},
        {keys::goodEnd(keys::partnerList("F"), 6), "goodEnd_M_6"},
        {keys::goodEnd(keys::partnerList(""), 6), "goodEnd_M_6"},
        {keys::notiText("M", 8), "NotiText_M_8"},
        {std::string(keys::dialogFbLastTime()), "DIALOG_FB_LAST_TIME"},
        {std::string(keys::keyAudioBgmVolume()), "KEY_AUDIO_BGM_VOLUME"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(SavedKeys, ConcreteKeysAreFoundInTheCatalogue) {
    const keys::KeyFormat* q = keys::describe("QuestionNumber_F_10");
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->format, "QuestionNumber_%s_%d");
    EXPECT_EQ(q->type, keys::ValueType::Int);
    EXPECT_TRUE(q->encrypted);
    const keys::KeyFormat* volume = keys::describe("KEY_AUDIO_SFX_VOLUME");
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->encrypted);
    // Near misses must not match: X is not a list letter, the second key has no digits after its
    // last underscore, and the third has one number where anwser takes two.
    EXPECT_EQ(keys::describe("QuestionNumber_X_1"), nullptr);
    EXPECT_EQ(keys::describe("QuestionNumber_M_"), nullptr);
    EXPECT_EQ(keys::describe("anwser_M_1"), nullptr);
    EXPECT_EQ(keys::describe("somethingElse"), nullptr);
}

// The catalogue's defaults are the ones the readers pass; a tool showing a
// fresh save relies on them.
TEST(SavedKeys, DefaultsAreTheOnesTheReadersPass) {
    struct Case {
        const char* key;
        std::string_view expected;
    };
    const Case cases[] = {
        {"isFirstTime", "true"},     {"gender", "M"},       {"startDate", keys::kStartDateDefault},
        {"startTime_F", "0"},        {"motion_M_1", "50"},  {"isAnswered_M_1", "true"},
        {"lastAnswerTime_F_2", "0"}, {"QLock_M_3", "true"}, {"QusetionTime_M_3_4", keys::kQusetionTimeDefault},
        {"isPushUpOn", "true"},      {"KEY_NOTIF", "true"}, {"KEY_AUDIO_BGM_VOLUME", "1.0"},
    };
    // The startDate row compares against this same constant and would follow a change to it, so
    // the text itself is pinned here.
    EXPECT_STREQ(keys::kStartDateDefault, "00");
    for (const Case& c : cases) {
        const keys::KeyFormat* entry = keys::describe(c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_EQ(entry->defaultValue, c.expected) << c.key;
    }
}

TEST(SavedKeys, EveryFormatIsListedOnceAndFindsItself) {
    std::set<std::string_view> seen;
    for (const keys::KeyFormat& entry : keys::catalogue()) {
        EXPECT_TRUE(seen.insert(entry.format).second) << entry.format;
        std::string concrete;
        for (size_t i = 0; i < entry.format.size(); ++i) {
            if (entry.format[i] == '%') {
                // The ++i steps onto the letter after '%', so both characters are consumed:
                // QuestionNumber_%s_%d becomes QuestionNumber_M_3.
                concrete += entry.format[++i] == 's' ? "M" : "3";
            } else {
                concrete += entry.format[i];
            }
        }
        // Compares addresses, not contents: a key claimed by another entry's format fails even if
        // the two entries look alike.
        EXPECT_EQ(keys::describe(concrete), &entry) << concrete;
    }
}

class SavedKeysRoundTrip : public TempDataDir {};

// Every catalogued key, written as its type and storage, read back after the
// store was rebuilt from the file.
TEST_F(SavedKeysRoundTrip, EveryKeyTypeSurvivesARestart) {
    auto* data = DataManager::getInstance();
    // Keeps n rather than the saved value; the loading loop works out the expected value from it
    // again.
    struct Written {
        std::string key;
        keys::ValueType type;
        bool encrypted;
        int n;
    };
    std::vector<Written> written;
    int n = 0;
    for (const keys::KeyFormat& entry : keys::catalogue()) {
        std::string key;
        for (size_t i = 0; i < entry.format.size(); ++i)
            key += entry.format[i] == '%' ? (entry.format[++i] == 's' ? "F" : "7") : std::string(1, entry.format[i]);
        // Counting starts at 1, so no number saved below is zero, which is the default the Float
        // and Double loads pass.
        ++n;
        switch (entry.type) {
            case keys::ValueType::Bool: data->saveData(key, n % 2 == 0, entry.encrypted); break;
            case keys::ValueType::Int: data->saveData(key, -n * 1000, entry.encrypted); break;
            case keys::ValueType::Float: data->saveData(key, static_cast<float>(n) + 0.25f, entry.encrypted); break;
            // A third has no exact binary form, so digits lost in the stored text would show; the
            // quarter used for Float is exact.
            case keys::ValueType::Double: data->saveData(key, n / 3.0, entry.encrypted); break;
            case keys::ValueType::String: data->saveData(key, "t " + std::to_string(n) + " 林", entry.encrypted); break;
        }
        written.push_back({key, entry.type, entry.encrypted, n});
    }
    // Without this the loads could be answered from memory and would prove nothing about the file.
    reopen();
    for (const Written& w : written) {
        switch (w.type) {
            case keys::ValueType::Bool:
                // The default is the opposite of the saved value, so a lost key fails: n = 3 saves
                // false and loads with default true.
                EXPECT_EQ(data->loadData(w.key, w.n % 2 != 0, w.encrypted), w.n % 2 == 0) << w.key;
                break;
            // The default 1 can't pass for a saved value, since those are negative multiples of
            // 1000.
            case keys::ValueType::Int: EXPECT_EQ(data->loadData(w.key, 1, w.encrypted), -w.n * 1000) << w.key; break;
            case keys::ValueType::Float:
                EXPECT_FLOAT_EQ(data->loadData(w.key, 0.0f, w.encrypted), static_cast<float>(w.n) + 0.25f) << w.key;
                break;
            case keys::ValueType::Double:
                EXPECT_DOUBLE_EQ(data->loadData(w.key, 0.0, w.encrypted), w.n / 3.0) << w.key;
                break;
            case keys::ValueType::String:
                EXPECT_EQ(data->loadData(w.key, "", w.encrypted), "t " + std::to_string(w.n) + " 林") << w.key;
                break;
        }
    }
}

}  // namespace
