// The desktop's own Java side (java/), started as the game starts it, without
// opening anything on the desktop: device facts from its settings, the tablet
// shape, notifications listed, cancelled and delivered at game time, shares
// written to a file, web pages limited to http and https, and the apps whose
// URL schemes it reports installed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "platform/common_function.h"
#include "desktop/jni_desktop.h"
#include "platform/jni_runtime.h"
#include "platform/jni_strings.h"

namespace {

// Starts the real Java side once for the whole program and talks to it through the bridge. The
// environment gives it fixed facts and this scratch folder, named after the process so that runs
// side by side don't meet, and removes the folder at the end. The tests share one VM, one list of
// notifications and one game clock, so those that schedule something clear the list first, and
// those about due times also set the clock. Delivery happens on a Java thread, so its results are
// awaited in the log.
const std::filesystem::path kWritable =
    std::filesystem::temp_directory_path() / ("heartline_desktop_java_" + std::to_string(::getpid()));

class DesktopJava : public testing::Environment {
public:
    void SetUp() override {
        // Comes before the Java side starts, so that reports from Java threads can be told from
        // calls on this thread.
        eng::MainThreadQueue::instance().markMainThread();
        std::filesystem::create_directories(kWritable);
        jni::DesktopJavaSettings settings;
        settings.packageName = "com.lumivorex.desktoptest";
        settings.packageVersion = "9.8.7";
        settings.writableDir = kWritable.string();
        settings.frameWidth = 768;
        settings.frameHeight = 1024;
        // Makes the Java side log "would open ..." instead of starting a browser or mail program;
        // the share test reads those lines.
        settings.openExternally = false;
        settings.classPath = DESKTOP_JAVA_CLASSES;
        // A fatal failure here keeps GoogleTest from running the tests, which could do nothing
        // useful without the VM.
        ASSERT_TRUE(jni::startDesktopJavaSide(settings));
        // Registered, so that the share's success report has somewhere to go.
        CommonFunction::getInstance()->setShareCallback(nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(kWritable); }
};

// Registers the environment during static initialisation, before the tests run. GoogleTest takes
// ownership of the object and deletes it, so it must not be deleted here.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new DesktopJava);

CommonFunction* bridge() { return CommonFunction::getInstance(); }

TEST(DesktopJavaSide, ReportsTheFactsItWasStartedWith) {
    EXPECT_EQ(bridge()->getPackageName(), "com.lumivorex.desktoptest");
    EXPECT_EQ(bridge()->getPackageVersion(), "9.8.7");
    // Only the start is fixed; the rest depends on the machine the test runs on.
    EXPECT_TRUE(bridge()->getOSVersion().starts_with("Linux ")) << bridge()->getOSVersion();
    EXPECT_FALSE(bridge()->getModelName().empty());
    EXPECT_TRUE(bridge()->isTablet()) << "768 x 1024 is a tablet's shape";
    EXPECT_FALSE(bridge()->isAdfurikunVideoReady()) << "no video is loaded before initAdfurikunVideo";
    EXPECT_EQ(bridge()->getStatusBar(), 0.0f);
}

TEST(DesktopJavaSide, ListsAndCancelsNotificationsByTag) {
    bridge()->cancelAllNotifications();
    EXPECT_EQ(bridge()->getScheduledNotifications(), "no notifications scheduled");
    eng::log::Capture log;
    bridge()->scheduleNotification("Yui: 你好 😀", "randomWait_M_0", 1440, 0, false, 0);
    EXPECT_TRUE(log.contains("notification [randomWait_M_0] scheduled in 1440 min 0 s: Yui: 你好 😀"))
        << "a run's log shows what was scheduled, in game time";
    bridge()->scheduleNotification("Ren: hi", "FristMessage_M_3", 20, 0, false, 0);
    bridge()->scheduleNotification("Ren: again", "FristMessage_M_3", 30, 0, false, 0);
    EXPECT_TRUE(bridge()->isNotificationScheduled("randomWait_M_0"));
    std::string list = bridge()->getScheduledNotifications();
    // Three calls leave two entries, since the second FristMessage_M_3 took the place of the
    // first. The list goes by due time and not by order of scheduling: 30 minutes comes before the
    // 1440 minutes of the reminder scheduled first.
    EXPECT_TRUE(list.starts_with("2 scheduled: FristMessage_M_3 at ")) << list;
    EXPECT_NE(list.find("Ren: again"), std::string::npos) << "a tag scheduled again replaces the earlier one";
    EXPECT_EQ(list.find("Ren: hi"), std::string::npos);
    EXPECT_NE(list.find("Yui: 你好 😀"), std::string::npos);

    bridge()->cancelNotification("randomWait_M_0");
    EXPECT_FALSE(bridge()->isNotificationScheduled("randomWait_M_0"));
    EXPECT_TRUE(bridge()->isNotificationScheduled("FristMessage_M_3"));
    bridge()->cancelAllNotifications();
    EXPECT_FALSE(bridge()->isNotificationScheduled("FristMessage_M_3"));
}

// The log lines of the Java side's timer thread, awaited up to a real-time
// limit that only a failing test reaches.
class TimerLog {
public:
    // Takes over the log's sink and keeps the old one. The new sink holds this object's address,
    // so the object must stay in place until the destructor has put the old sink back.
    TimerLog() {
        previous_ = eng::log::setSink([this](eng::log::Level, std::string_view line) {
            std::lock_guard lock(mutex_);
            // Makes a string of its own from the line, because a view need not stay valid after
            // the sink returns.
            lines_.emplace_back(line);
            changed_.notify_all();
        });
    }
    ~TimerLog() { eng::log::setSink(std::move(previous_)); }

    // The condition is checked before the first wait, so a line that came before this call counts
    // as well. Returns false when two seconds pass without it.
    bool waitFor(std::string_view fragment) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(2), [&] { return countLocked(fragment) > 0; });
    }
    int count(std::string_view fragment) {
        std::lock_guard lock(mutex_);
        return countLocked(fragment);
    }

private:
    // The caller must hold the mutex. Counts lines that contain the fragment, so a line with the
    // fragment twice still counts once.
    int countLocked(std::string_view fragment) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.find(fragment) != std::string::npos;
        return n;
    }

    // Guards lines_, which the timer thread adds to while the test reads it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    eng::log::Sink previous_;
};

// A fixed start for the game clock, so that due times can be worked out exactly: a reminder 10
// seconds ahead is due at 1700000010.
constexpr int64_t kGameEpoch = 1700000000;

// Writes a time as the Java side's list does, in the game clock's local time, so the expected text
// holds in any time zone. The result has 19 characters and fits the buffer with its end mark.
std::string localText(int64_t epoch) {
    std::tm tm = eng::Clock::localTime(epoch);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The game clock stands still unless advanced, so a reminder that is not due
// can never be delivered by a later poll; one delivered proves that the poll
// which saw its clock reading has delivered everything due by then, earliest
// first.
TEST(DesktopJavaSide, RemindersFallDueAtGameTime) {
    // Set before anything is scheduled, because due times are counted from the clock's reading at
    // that moment.
    eng::Clock::instance().useVirtualTime(kGameEpoch);
    bridge()->cancelAllNotifications();
    TimerLog log;
    bridge()->scheduleNotification("Yui: early", "early_M_0", 0, 10, false, 0);
    bridge()->scheduleNotification("Ren: cancelled", "cancelled_M_1", 0, 20, false, 0);
    bridge()->scheduleNotification("Aoi: late", "late_M_2", 1, 0, false, 0);
    bridge()->cancelNotification("cancelled_M_1");
    EXPECT_EQ(bridge()->getScheduledNotifications(), "2 scheduled: early_M_0 at " + localText(kGameEpoch + 10) +
                                                         ": Yui: early | late_M_2 at " + localText(kGameEpoch + 60) +
                                                         ": Aoi: late")
        << "due times are the game's";

    // Thirty seconds pass the due times at 10 and 20 but not the one at 60. The cancelled reminder
    // would thus have come by now if cancelling had not worked.
    eng::Clock::instance().advance(30);
    ASSERT_TRUE(log.waitFor("notification [early_M_0]: Yui: early")) << "due 10 game seconds in, 30 have passed";
    // The fragment ends in "]: ", which leaves out the line logged on scheduling, where "]
    // scheduled in" follows the tag.
    EXPECT_EQ(log.count("notification [late_M_2]: "), 0) << "due 60 game seconds in, only 30 have passed";
    EXPECT_EQ(log.count("notification [cancelled_M_1]: "), 0);
    // A reminder that does not repeat leaves the list once it is delivered.
    EXPECT_FALSE(bridge()->isNotificationScheduled("early_M_0"));
    EXPECT_TRUE(bridge()->isNotificationScheduled("late_M_2"));

    eng::Clock::instance().advance(3600);
    ASSERT_TRUE(log.waitFor("notification [late_M_2]: Aoi: late")) << "a skip past the due time delivers it";
    EXPECT_EQ(log.count("notification [early_M_0]: "), 1);
    EXPECT_EQ(bridge()->getScheduledNotifications(), "no notifications scheduled");
}

TEST(DesktopJavaSide, ARepeatingReminderComesOncePerWakeAndStaysScheduled) {
    eng::Clock::instance().useVirtualTime(kGameEpoch);
    bridge()->cancelAllNotifications();
    TimerLog log;
    bridge()->scheduleNotification("again", "repeat_F_0", 0, 10, true, 0);
    // The clock now stands at second 10, exactly the due time: a reminder is due at that second,
    // not only after it.
    eng::Clock::instance().advance(10);
    ASSERT_TRUE(log.waitFor("notification [repeat_F_0]: again"));

    // 25 s later two more intervals have passed, yet one notification shows,
    // before the marker due after both.
    bridge()->scheduleNotification("marker", "marker_F_1", 0, 24, false, 0);
    // The clock goes from second 10 to 35. The repeats at 20 and 30 have passed and the marker is
    // due at 34, so the one notification for both repeats comes before the marker, and the count
    // is final once the marker is seen.
    eng::Clock::instance().advance(25);
    ASSERT_TRUE(log.waitFor("notification [marker_F_1]: marker"));
    // One from second 10 and one for seconds 20 and 30 together.
    EXPECT_EQ(log.count("notification [repeat_F_0]: "), 2);
    // The repeats keep to their steps of 10 seconds from the first due time, so the next is at
    // second 40, not 10 seconds after the late delivery at 35.
    EXPECT_NE(bridge()->getScheduledNotifications().find("repeat_F_0 at " + localText(kGameEpoch + 40)),
              std::string::npos)
        << "next due at its first interval after now: " << bridge()->getScheduledNotifications();
    // A repeating reminder does not leave the list by itself and would go on into later tests.
    bridge()->cancelAllNotifications();
}

// A setting of the Java side (a "heartline." system property).
void useSetting(const std::string& setting, const std::string& value) {
    JNIEnv* env = jni::env();
    ASSERT_NE(env, nullptr);
    jclass system = env->FindClass("java/lang/System");
    jmethodID setProperty =
        env->GetStaticMethodID(system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    jstring name = jni::newString(env, "heartline." + setting);
    jstring text = jni::newString(env, value);
    env->DeleteLocalRef(env->CallStaticObjectMethod(system, setProperty, name, text));
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(system);
}

// The notification tool the Java side starts.
void useNotifier(const std::string& program) { useSetting("notifier", program); }

void writeScript(const std::filesystem::path& file, const std::string& body) {
    {
        std::ofstream script(file);
        script << "#!/bin/sh\n" << body;
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// A reminder is reported shown only when the tool said so; a tool that failed
// or is missing is logged as such, and the reminders after it still come.
TEST(DesktopJavaSide, TheNotificationToolsExitStatusIsReported) {
    struct Case {
        const char* program;
        const char* expected;
    };
    // The programs true and false do nothing but exit with status 0 and 1, so they stand for a
    // tool that worked and one that failed; the third path cannot be started at all.
    const Case cases[] = {
        {"true", "notification [tool_M_0] shown on the desktop: hello"},
        {"false", "notification [tool_M_0] not shown (false exited with status 1): hello"},
        {"/nonexistent/notify-send",
         "notification [tool_M_0] not shown (/nonexistent/notify-send did not start): hello"},
    };
    eng::Clock::instance().useVirtualTime(kGameEpoch);
    bridge()->cancelAllNotifications();
    for (const Case& c : cases) {
        useNotifier(c.program);
        // A new log for each case, since all cases use the same tag and text and an earlier line
        // could otherwise be taken for this one's.
        TimerLog log;
        bridge()->scheduleNotification("hello", "tool_M_0", 0, 1, false, 0);
        eng::Clock::instance().advance(2);
        EXPECT_TRUE(log.waitFor(c.expected)) << c.program;
        // The failure lines say "not shown (" and so don't contain this fragment. The program is
        // compared as a string, because comparing two char pointers would compare addresses.
        EXPECT_EQ(log.count("shown on the desktop"), c.program == std::string("true") ? 1 : 0) << c.program;
    }
    // The property belongs to the VM, which outlives this test; without this the missing tool
    // would stay set for the tests that follow.
    useNotifier("");
}

// The tool prints the action the player chose when the notification closes:
// the default one (a click on the notification, or its "Open") starts the
// game on the same folder with the reminder's tag, which brings up the game
// that runs there or starts one; anything else starts nothing. The reminder's
// text reaches the tool as one argument, never as a command.
TEST(DesktopJavaSide, ANotificationsOpenActionStartsTheGameAtItsPartner) {
    struct Case {
        const char* answer;
        bool opened;
    };
    const Case cases[] = {{"default", true}, {"dismissed", false}, {"", false}};
    const std::filesystem::path tool = kWritable / "notify-stub.sh", game = kWritable / "game-stub.sh",
                                started = kWritable / "game-started.txt", shown = kWritable / "notify-args.txt";
    writeScript(game, "echo \"$@\" > '" + started.string() + "'\n");
    useSetting("game", game.string());
    eng::Clock::instance().useVirtualTime(kGameEpoch);
    bridge()->cancelAllNotifications();
    const std::string text = "hello $(touch pwned) `id` \"; exit 3";
    for (const Case& c : cases) {
        std::filesystem::remove(started);
        writeScript(tool,
                    "for a in \"$@\"; do echo \"$a\"; done > '" + shown.string() + "'\necho '" + c.answer + "'\n");
        useNotifier(tool.string());
        TimerLog log;
        bridge()->scheduleNotification(text, "randomWait_M_3", 0, 1, false, 0);
        eng::Clock::instance().advance(2);
        EXPECT_TRUE(log.waitFor("notification [randomWait_M_3] shown on the desktop: " + text)) << c.answer;
        std::ifstream args(shown);
        std::stringstream argText;
        argText << args.rdbuf();
        EXPECT_THAT(argText.str(), testing::HasSubstr("--action=default=Open\n"));
        EXPECT_THAT(argText.str(), testing::HasSubstr("--\nHeartline\n" + text + "\n"));
        if (c.opened) {
            EXPECT_TRUE(log.waitFor("notification [randomWait_M_3] opened by the player")) << c.answer;
        }
        EXPECT_EQ(log.count("opened by the player"), c.opened ? 1 : 0) << c.answer;
        for (int i = 0; c.opened && i < 200 && !std::filesystem::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the game starts in the background
        EXPECT_EQ(std::filesystem::exists(started), c.opened) << c.answer;
        if (c.opened) {
            std::ifstream line(started);
            std::string got;
            std::getline(line, got);
            EXPECT_EQ(got, "--data-dir " + std::filesystem::absolute(kWritable).string() + " --open randomWait_M_3");
        }
    }
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    useSetting("game", "");
    useNotifier("");
}

TEST(DesktopJavaSide, ShareWritesWhatWouldBeSharedAndOpensOnlyWebLinks) {
    eng::log::Capture log;
    bridge()->setGameShareInfo("Heartline", "本文 😀", "https://example.test/app", "share.png");
    bridge()->showGameShare();
    // Read before the mail share below, while the file still tells of the first share, as its "to:
    // share" line shows.
    std::ifstream file(kWritable / "share.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "to: share\ntitle: Heartline\ntext: 本文 😀\nlink: https://example.test/app\npicture: share.png\n");
    EXPECT_TRUE(log.contains("would open https://example.test/app"));

    bridge()->showGameShareMail();
    // The mail body is percent-encoded UTF-8: 本 becomes %E6%9C%AC, and the space becomes %20, not
    // a plus sign, which a mailto link would keep as a plus.
    EXPECT_TRUE(log.contains("would open mailto:?subject=Heartline&body=%E6%9C%AC%E6%96%87%20%F0%9F%98%80"));

    bridge()->showWebSite("https://www.example.test/page");
    bridge()->showWebSite("file:///etc/passwd");
    bridge()->showWebSite("javascript:alert(1)");
    EXPECT_TRUE(log.contains("would open https://www.example.test/page"));
    EXPECT_TRUE(log.contains("not a web address, not opened: file:///etc/passwd"));
    EXPECT_TRUE(log.contains("not a web address, not opened: javascript:alert(1)"));
}

// scripts/sibling-app writes the stand-in's entry into the game's data
// folder, which the Java side searches before the user's own lists.
TEST(DesktopJavaSide, AnAppInstalledInTheGamesDataFolderHandlesItsScheme) {
    const std::string install = "bash " HEARTLINE_SOURCE_DIR "/scripts/sibling-app install --data-dir " +
                                kWritable.string() + " velmorandi >/dev/null";
    // Nothing below can hold unless the script has written its entry. Its normal output is
    // dropped, but its error output still reaches the test's log.
    ASSERT_EQ(std::system(install.c_str()), 0);
    {
        // Adds to the list the script wrote instead of replacing it. The block closes the stream,
        // so the line is in the file before the Java side is asked.
        std::ofstream list(kWritable / "applications" / "mimeapps.list", std::ios::app);
        list << "x-scheme-handler/nohandler= ; \n";
    }
    EXPECT_TRUE(bridge()->isAppInstalled("velmorandi://"));
    // URL schemes don't depend on upper or lower case, and what follows the colon plays no part in
    // the answer.
    EXPECT_TRUE(bridge()->isAppInstalled("Velmorandi:"));
    EXPECT_TRUE(bridge()->isAppInstalled("velmorandi")) << "the bare scheme";
    EXPECT_FALSE(bridge()->isAppInstalled("moonpost://")) << "only the app installed";
    EXPECT_FALSE(bridge()->isAppInstalled("nohandler://")) << "an entry that names no desktop file";
}

// One text holds slashes and parent folders, the other begins with a dash as a command's option
// does. Neither is a valid scheme, so the answer is false for both.
TEST(DesktopJavaSide, AnUnsafeSchemeIsNeverInstalled) {
    EXPECT_FALSE(bridge()->isAppInstalled("x-scheme-handler/../../etc"));
    EXPECT_FALSE(bridge()->isAppInstalled("-h"));
}

}  // namespace
