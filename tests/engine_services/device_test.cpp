/*
 * Checks how the device service reads language tags and locale variables, which URLs it accepts,
 * and how an accepted URL is handed to an external opener program. The opening cases replace that
 * program with small shell scripts in a fresh folder, wait for them to end, and then look at what
 * they recorded. Failure reports travel through the main thread queue, so a case has to drain it
 * before it reads them. The service is a single shared instance: the fixtures reset the command,
 * the handler and the external-opening switch, while registered schemes and the language stay as
 * the last case left them.
 */
#include "engine/services/device.h"

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::Device;

// The language comes out in lower case and the region in upper case. Anything from a dot or an at
// sign on is dropped, and a script part is skipped: "zh-Hant-HK" gives "zh" and "HK". A tag whose
// first part is not a plausible language, such as the seven letters of "toolong_XX", falls back to
// "en" and loses its region too.
TEST(DeviceLanguage, TagsAndLocaleNames) {
    struct Case {
        const char* tag;
        const char* language;
        const char* region;
    };
    const Case cases[] = {
        {"zh-CN", "zh", "CN"},
        {"zh_TW", "zh", "TW"},
        {"ja", "ja", ""},
        {"ja_JP.UTF-8", "ja", "JP"},
        {"EN-us", "en", "US"},
        {"de_DE@euro", "de", "DE"},
        {"zh-Hant-HK", "zh", "HK"},
        {"es-419", "es", "419"},
        {"fil_PH", "fil", "PH"},
        {"C", "en", ""},
        {"POSIX", "en", ""},
        {"C.UTF-8", "en", ""},
        {"", "en", ""},
        {"12-34", "en", ""},
        {"toolong_XX", "en", ""},
    };
    Device& device = Device::instance();
    for (const Case& c : cases) {
        device.setLanguage(c.tag);
        EXPECT_EQ(device.languageCode(), c.language) << c.tag;
        EXPECT_EQ(device.region(), c.region) << c.tag;
    }
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. The second row shows that an empty variable
// counts as not set, and the last that "en" is the answer when none is set.
TEST(DeviceLanguage, EnvironmentInLocalePrecedence) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "fr"},
        {"", "ja_JP.UTF-8", "de_DE.UTF-8", "ja"},
        {nullptr, nullptr, "ko_KR.UTF-8", "ko"},
        {nullptr, nullptr, nullptr, "en"},
    };
    // A null value has to remove the variable, both because setenv needs a string and because
    // unset and empty are separate cases in the table.
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        Device::instance().setLanguageFromEnvironment();
        EXPECT_EQ(Device::instance().languageCode(), c.language);
    }
}

TEST(DeviceUrl, SchemeFilterAndValidation) {
    Device& device = Device::instance();
    device.registerAppScheme("market");
    device.registerAppScheme("velmorandi");
    struct Case {
        std::string url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example", true},
        {"HTTP://example.com", true},
        {"http://例え.jp/パス", true},
        {"mailto:someone@example.com?subject=hi", true},
        {"market://details?id=com.example", true},
        {"velmorandi://", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://x#Intent;end", false},
        {"sms:123", false},
        {"https://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {"mailto:", false},
        {"example.com", false},
        {"-https://example.com", false},
        {"/usr/bin/id", false},
        {"https://example.com/\nsecond line", false},
        {"https://example.com/\x7F", false},
        {"https://example.com/\xC2\x85", false},  // NEL, a C1 control
        {"https://example.com/\xFF", false},
        {" https://example.com", false},
        {"https://example.com/" + std::string(Device::kMaxUrlLength, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(device.isOpenableUrl(c.url), c.openable) << c.url;
}

// Replaces the system's opener with a script that writes its arguments to a file, so a case can
// compare exactly what was passed.
class DeviceOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshTestFolder("heartline_open");
        record = dir / "args";
        // Records each argument followed by a NUL byte, so blanks and line breaks show.
        const fs::path script = dir / "opener.sh";
        // The script appends, so a second start would show up as extra arguments. The record path
        // stands in single quotes inside the script and must not contain one itself.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" << record.string()
                              << "'\n";
        // The opener is started as a program, so the script needs its execute bit.
        fs::permissions(script, fs::perms::owner_all);
        Device::instance().setOpenCommand({script.string(), "--opener-flag"});
    }
    void TearDown() override {
        Device::instance().setOpenCommand({});
        fs::remove_all(dir);
    }
    // Gives an empty list when the opener did not run, since the record file then does not exist
    // and the stream reads nothing.
    std::vector<std::string> recorded() const {
        std::ifstream in(record, std::ios::binary);
        std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> args;
        // Each NUL ends one argument: "--opener-flag\0url\0" yields two strings. An empty argument
        // is kept as an empty string, and text after the last NUL is ignored.
        for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(all.substr(start, end - start));
        return args;
    }
    fs::path dir, record;
};

// The URL is full of shell syntax: a semicolon, a command substitution, backquotes and open
// quotes. Were it passed through a shell, the touch commands would create the marker file and the
// argument would arrive split or changed.
TEST_F(DeviceOpenTest, UrlReachesTheOpenerAsOneArgumentWithoutAShell) {
    const fs::path marker = dir / "pwned";
    const std::string url = "https://example.com/a?x=1; rm -rf " + dir.string() + "/nothing;$(touch " +
                            marker.string() + ")`touch " + marker.string() + "`&y='\"|";
    ASSERT_TRUE(Device::instance().openUrl(url));
    // The opener runs in its own process, so the record may be incomplete until it has been waited
    // for.
    Device::instance().waitForOpeners();
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--opener-flag", url}));
    EXPECT_FALSE(fs::exists(marker));
}

// The log has to say that a URL was refused without quoting it, as a URL may carry private data.
TEST_F(DeviceOpenTest, RefusedUrlStartsNothingAndIsLoggedWithoutItsText) {
    eng::log::Capture capture;
    EXPECT_FALSE(Device::instance().openUrl("file:///home/secret-token"));
    Device::instance().waitForOpeners();
    EXPECT_TRUE(recorded().empty());
    EXPECT_TRUE(capture.contains("refused"));
    EXPECT_FALSE(capture.contains("secret-token"));
}

// A program that cannot be started makes openUrl itself return false, unlike one that starts and
// fails later.
TEST_F(DeviceOpenTest, MissingOpenerIsReportedNotStarted) {
    Device::instance().setOpenCommand({(dir / "no-such-program").string()});
    EXPECT_FALSE(Device::instance().openUrl("https://example.com"));
    Device::instance().waitForOpeners();
}

}  // namespace

namespace {

// What the open-failure handler heard, the opener's waiter thread's reports drained.
class DeviceFailureTest : public DeviceOpenTest {
protected:
    void SetUp() override {
        DeviceOpenTest::SetUp();
        // The handler captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed; the device outlives both.
        Device::instance().setOpenFailureHandler([this](const std::string& scheme) { failures.push_back(scheme); });
        Device::instance().registerAppScheme("market");
    }
    void TearDown() override {
        Device::instance().setOpenFailureHandler(nullptr);
        Device::instance().setOpensExternally(true);
        DeviceOpenTest::TearDown();
    }
    // The order matters: waiting first makes sure the opener's report is in the queue, and
    // draining then runs the handler on this thread. The returned list accumulates over calls
    // unless the caller clears it.
    std::vector<std::string> heardAfter(const std::string& url) {
        Device::instance().openUrl(url);
        Device::instance().waitForOpeners();
        eng::MainThreadQueue::instance().drain();
        return failures;
    }
    // Writes an executable script with the given body into the case's folder, which TearDown
    // deletes along with it.
    fs::path opener(const std::string& name, const std::string& body) {
        const fs::path script = dir / name;
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    std::vector<std::string> failures;
};

// The handler hears only the scheme, whether the opener exits with an error, dies from a signal,
// cannot be started, or the URL is refused before anything starts. Success is silent.
TEST_F(DeviceFailureTest, AnOpenerThatFailsOrCannotStartIsToldWithTheScheme) {
    struct Case {
        const char* what;
        std::string opener;  // empty: the recording opener, which succeeds
        const char* url;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"opened", "", "https://example.com", {}},
        {"xdg-open finds no program (status 3)",
         opener("exits3.sh", "exit 3").string(),
         "mailto:a@example.com",
         {"mailto"}},
        {"killed", opener("killed.sh", "kill -9 $$").string(), "market://details?id=x", {"market"}},
        {"no such opener", (dir / "no-such-program").string(), "https://example.com", {"https"}},
        {"refused", "", "file:///etc/passwd", {"file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failures.clear();
        // A row without an opener keeps whatever command is set at that point. The first row
        // therefore gets the recording opener from SetUp, and has to stay ahead of the rows that
        // replace it.
        if (!c.opener.empty()) Device::instance().setOpenCommand({c.opener});
        EXPECT_EQ(heardAfter(c.url), c.heard);
    }
}

// With external opening switched off, neither a missing opener nor a refused URL reaches the
// failure handler.
TEST_F(DeviceFailureTest, HeadlessRunsOpenNothingAndFailNothing) {
    Device::instance().setOpensExternally(false);
    Device::instance().setOpenCommand({(dir / "no-such-program").string()});
    EXPECT_TRUE(heardAfter("https://example.com").empty());
    EXPECT_TRUE(heardAfter("file:///etc/passwd").empty());
}

}  // namespace
