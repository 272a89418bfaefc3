// Localised texts: the file chosen by the device language, the fallbacks,
// and that every key the game looks up has a real text in both files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "platform/localized_string.h"
#include "tests/support/test_folder.h"

namespace {

// Looks up texts through the real localisation files of the source tree, then through broken and
// missing ones in a temporary folder. The device language selects a file when a document is
// loaded, and that document answers later lookups until resetLocalizedStrings() drops it.
// Language, search paths and loaded document are shared by the whole process, so the fixture puts
// them back after each test. A change of language or folder takes effect only once the reset has
// followed it.
class LocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = eng::FileUtils::instance();
        savedPaths = files.searchPaths();
        files.setSearchPaths({HEARTLINE_SOURCE_DIR "/content"});
        resetLocalizedStrings();
    }
    void TearDown() override {
        // Restored before the final reset, so that the next lookup in the process loads from the
        // original folders.
        eng::FileUtils::instance().setSearchPaths(savedPaths);
        eng::Device::instance().setLanguage("en");
        resetLocalizedStrings();
    }
    // Drops the loaded document after setting the language; without the reset, lookups would go on
    // answering in the previous one.
    void useLanguage(const char* tag) {
        eng::Device::instance().setLanguage(tag);
        resetLocalizedStrings();
    }
    std::vector<std::string> savedPaths;
};

// A list kept by hand, 23 keys in all. A key newly used by the game is covered by the tests below
// only once it is added here.
std::vector<std::string> everyKey() {
    std::vector<std::string> keys = {"MSG_FB",       "CANCEL_TEXT", "TXT_OK",        "LINK_FB",       "NOTICE_TEXT",
                                     "INSTALL_TEXT", "APP_NAME",    "SHARE_URL_AND", "SHARE_DESC_end"};
    for (int i = 1; i <= 7; ++i) keys.push_back("SHARE_DESC_" + std::to_string(i));
    // Days 1 and 2 have two texts each and day 3 has three, the same numbers the reminder tests
    // expect.
    for (int day = 1; day <= 3; ++day)
        for (int i = 1; i <= (day == 3 ? 3 : 2); ++i)
            keys.push_back("NOTIFICATION_DAY_" + std::to_string(day) + "_" + std::to_string(i));
    return keys;
}

TEST_F(LocalizedStringTest, BothFilesHaveARealTextForEveryKey) {
    for (const char* language : {"en", "ja"}) {
        useLanguage(language);
        for (const std::string& key : everyKey()) {
            std::string text = LocalizedString(key, "ERROR");
            EXPECT_NE(text, "ERROR") << language << " " << key;
            EXPECT_FALSE(text.empty()) << language << " " << key;
        }
        // Searching backwards from position 0 can match only at the very start, so this fails just
        // when the link begins with http.
        EXPECT_EQ(LocalizedString("SHARE_URL_AND", "ERROR").rfind("http", 0), std::string::npos)
            << "the share link is given without its scheme";
    }
}

// Hiragana, katakana and the small katakana extensions. The first range also takes in marks such
// as the middle dot U+30FB, which would count as kana in a Chinese text.
bool isKana(char32_t c) { return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
// The basic block of Han characters. Chinese and Japanese share it, so finding one does not tell
// the two languages apart; the tests use kana for that.
bool isHan(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// The page address and the store link are addresses, not texts.
bool isAddress(const std::string& key) { return key == "LINK_FB" || key == "SHARE_URL_AND"; }

// The default file is what a Chinese phone reads, in a game written in
// Chinese: Chinese texts, no kana, no English words beyond a brand name.
TEST_F(LocalizedStringTest, TheDefaultFileIsInTheGamesLanguage) {
    useLanguage("zh-CN");
    for (const std::string& key : everyKey()) {
        if (isAddress(key)) continue;
        std::string text = LocalizedString(key, "ERROR");
        std::u32string chars = eng::utf8::decode(text);
        EXPECT_TRUE(std::any_of(chars.begin(), chars.end(), isHan)) << key << ": " << text;
        EXPECT_FALSE(std::any_of(chars.begin(), chars.end(), isKana)) << key << ": " << text;
        std::string latin = text;
        // Removes every Facebook, eight letters at a time, so that any ASCII letter still left
        // belongs to an untranslated word.
        for (size_t at; (at = latin.find("Facebook")) != std::string::npos;) latin.erase(at, 8);
        // The cast matters: bytes of Chinese characters are negative where char is signed, and
        // isalpha is undefined for such values.
        EXPECT_FALSE(std::any_of(latin.begin(), latin.end(), [](char c) { return std::isalpha((unsigned char)c); }))
            << key << ": " << text;
    }
}

TEST_F(LocalizedStringTest, TheJapaneseFileReadsAsJapanese) {
    useLanguage("ja");
    for (const std::string& key : everyKey()) {
        if (isAddress(key)) continue;
        std::string text = LocalizedString(key, "ERROR");
        std::u32string chars = eng::utf8::decode(text);
        // Requires kana in each text, because Han characters alone could equally be Chinese.
        EXPECT_TRUE(std::any_of(chars.begin(), chars.end(), isKana)) << key << ": " << text;
    }
}

TEST_F(LocalizedStringTest, TheDeviceLanguageChoosesTheFile) {
    useLanguage("en");
    const std::string english = LocalizedString("APP_NAME", "ERROR");
    useLanguage("ja");
    const std::string japanese = LocalizedString("APP_NAME", "ERROR");
    EXPECT_NE(english, japanese);
    // Every tag tried here other than ja gets the default file, including Traditional Chinese and
    // a tag in locale form with an encoding.
    for (const char* other : {"zh-CN", "zh-TW", "fr", "de_DE.UTF-8"}) {
        useLanguage(other);
        EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), english) << other;
    }
}

TEST_F(LocalizedStringTest, TheLanguageIsSampledOncePerLoadedDocument) {
    useLanguage("ja");
    const std::string japanese = LocalizedString("APP_NAME", "ERROR");
    // Set directly and not through useLanguage(), because the point is to change the language
    // without dropping the document.
    eng::Device::instance().setLanguage("en");
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), japanese);
}

TEST_F(LocalizedStringTest, MissingKeysAndBrokenFilesGiveTheFallback) {
    useLanguage("en");
    EXPECT_EQ(LocalizedString("NO_SUCH_KEY", "ERROR"), "ERROR");
    // The fallback differs from the stored text, so the check shows which of the two was returned.
    EXPECT_EQ(LocalizedString("INSTALL_TEXT", "Install"), "安装") << "a key that is there gives its text";

    const std::string dir = freshTestFolder("heartline_l10n").string();
    // The closing brace is left out, so parsing fails although the key and its value are there.
    std::ofstream(dir + "/localized_en.json") << "{\"APP_NAME\": \"broken\"";
    eng::FileUtils::instance().setSearchPaths({dir});
    // Without this, the good document loaded above would keep answering and the broken file would
    // never be read.
    resetLocalizedStrings();
    {
        eng::log::Capture log;
        EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "ERROR");
        EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "ERROR");
        int errors = 0;
        for (const std::string& line : log.lines())
            errors += line.find("LocalizedString: Json_getError") != std::string::npos;
        // A failed load is not remembered, so two lookups give two error lines.
        EXPECT_EQ(errors, 2) << "every lookup tries again and logs";
    }
    // Once the file is good, the next lookup loads it.
    std::ofstream(dir + "/localized_en.json") << "{\"APP_NAME\": \"fixed\"}";
    // No reset comes before this lookup: after a failure there is no loaded document, so the file
    // is read again. The temporary stream closes at the end of its statement, which puts the whole
    // text on disk first.
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "fixed");

    std::filesystem::remove(dir + "/localized_en.json");
    // Here the reset is needed, since the fixed document is loaded and would still answer after
    // its file is gone.
    resetLocalizedStrings();
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "ERROR") << "missing file";
    std::filesystem::remove_all(dir);
}

}  // namespace
