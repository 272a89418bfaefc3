// Localised texts: the file chosen by the device language, the fallbacks,
// and that every key the game looks up has a real text in both files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "platform/localized_string.h"

namespace {

class LocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = eng::FileUtils::instance();
        savedPaths = files.searchPaths();
        files.setSearchPaths({HEARTLINE_SOURCE_DIR "/content"});
        resetLocalizedStrings();
    }
    void TearDown() override {
        eng::FileUtils::instance().setSearchPaths(savedPaths);
        eng::Device::instance().setLanguage("en");
        resetLocalizedStrings();
    }
    void useLanguage(const char* tag) {
        eng::Device::instance().setLanguage(tag);
        resetLocalizedStrings();
    }
    std::vector<std::string> savedPaths;
};

std::vector<std::string> everyKey() {
    std::vector<std::string> keys = {"MSG_FB",       "CANCEL_TEXT", "TXT_OK",        "LINK_FB",       "NOTICE_TEXT",
                                     "INSTALL_TEXT", "APP_NAME",    "SHARE_URL_AND", "SHARE_DESC_end"};
    for (int i = 1; i <= 7; ++i) keys.push_back("SHARE_DESC_" + std::to_string(i));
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
        EXPECT_EQ(LocalizedString("SHARE_URL_AND", "ERROR").rfind("http", 0), std::string::npos)
            << "the share link is given without its scheme";
    }
}

TEST_F(LocalizedStringTest, TheDeviceLanguageChoosesTheFile) {
    useLanguage("en");
    const std::string english = LocalizedString("APP_NAME", "ERROR");
    useLanguage("ja");
    const std::string japanese = LocalizedString("APP_NAME", "ERROR");
    EXPECT_NE(english, japanese);
    for (const char* other : {"zh-CN", "zh-TW", "fr", "de_DE.UTF-8"}) {
        useLanguage(other);
        EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), english) << other;
    }
}

TEST_F(LocalizedStringTest, TheLanguageIsSampledOncePerLoadedDocument) {
    useLanguage("ja");
    const std::string japanese = LocalizedString("APP_NAME", "ERROR");
    eng::Device::instance().setLanguage("en");
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), japanese);
}

TEST_F(LocalizedStringTest, MissingKeysAndBrokenFilesGiveTheFallback) {
    useLanguage("en");
    EXPECT_EQ(LocalizedString("NO_SUCH_KEY", "ERROR"), "ERROR");
    EXPECT_EQ(LocalizedString("INSTALL_TEXT", "Install"), "Install");

    std::string pattern = (std::filesystem::temp_directory_path() / "heartline-l10n-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::ofstream(pattern + "/localized_en.json") << "{\"APP_NAME\": \"broken\"";
    eng::FileUtils::instance().setSearchPaths({pattern});
    resetLocalizedStrings();
    {
        eng::log::Capture log;
        EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "ERROR");
        EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "ERROR");
        int errors = 0;
        for (const std::string& line : log.lines())
            errors += line.find("LocalizedString: Json_getError") != std::string::npos;
        EXPECT_EQ(errors, 2) << "every lookup tries again and logs";
    }
    // Once the file is good, the next lookup loads it.
    std::ofstream(pattern + "/localized_en.json") << "{\"APP_NAME\": \"fixed\"}";
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "fixed");

    std::filesystem::remove(pattern + "/localized_en.json");
    resetLocalizedStrings();
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), "ERROR") << "missing file";
    std::filesystem::remove_all(pattern);
}

}  // namespace
