// The desktop's own Java side (java/), started as the game starts it, without
// opening anything on the desktop: device facts from its settings, the tablet
// shape, notifications listed and cancelled, shares written to a file, and web
// pages limited to http and https.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "platform/common_function.h"
#include "platform/jni_desktop.h"

namespace {

const std::filesystem::path kWritable =
    std::filesystem::temp_directory_path() / ("heartline_desktop_java_" + std::to_string(::getpid()));

class DesktopJava : public testing::Environment {
public:
    void SetUp() override {
        eng::MainThreadQueue::instance().markMainThread();
        std::filesystem::create_directories(kWritable);
        jni::DesktopJavaSettings settings;
        settings.packageName = "com.lumivorex.desktoptest";
        settings.packageVersion = "9.8.7";
        settings.writableDir = kWritable.string();
        settings.frameWidth = 768;
        settings.frameHeight = 1024;
        settings.openExternally = false;
        settings.classPath = DESKTOP_JAVA_CLASSES;
        ASSERT_TRUE(jni::startDesktopJavaSide(settings));
        // Registered, so that the share's success report has somewhere to go.
        CommonFunction::getInstance()->setShareCallback(nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(kWritable); }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new DesktopJava);

CommonFunction* bridge() { return CommonFunction::getInstance(); }

TEST(DesktopJavaSide, ReportsTheFactsItWasStartedWith) {
    EXPECT_EQ(bridge()->getPackageName(), "com.lumivorex.desktoptest");
    EXPECT_EQ(bridge()->getPackageVersion(), "9.8.7");
    EXPECT_TRUE(bridge()->getOSVersion().starts_with("Linux ")) << bridge()->getOSVersion();
    EXPECT_FALSE(bridge()->getModelName().empty());
    EXPECT_TRUE(bridge()->isTablet()) << "768 x 1024 is a tablet's shape";
    EXPECT_TRUE(bridge()->isAdfurikunVideoReady());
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

TEST(DesktopJavaSide, ShareWritesWhatWouldBeSharedAndOpensOnlyWebLinks) {
    eng::log::Capture log;
    bridge()->setGameShareInfo("Heartline", "本文 😀", "https://example.test/app", "share.png");
    bridge()->showGameShare();
    std::ifstream file(kWritable / "share.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "to: share\ntitle: Heartline\ntext: 本文 😀\nlink: https://example.test/app\npicture: share.png\n");
    EXPECT_TRUE(log.contains("would open https://example.test/app"));

    bridge()->showGameShareMail();
    EXPECT_TRUE(log.contains("would open mailto:?subject=Heartline&body=%E6%9C%AC%E6%96%87%20%F0%9F%98%80"));

    bridge()->showWebSite("https://www.example.test/page");
    bridge()->showWebSite("file:///etc/passwd");
    bridge()->showWebSite("javascript:alert(1)");
    EXPECT_TRUE(log.contains("would open https://www.example.test/page"));
    EXPECT_TRUE(log.contains("not a web address, not opened: file:///etc/passwd"));
    EXPECT_TRUE(log.contains("not a web address, not opened: javascript:alert(1)"));
}

TEST(DesktopJavaSide, AnUnsafeSchemeIsNeverInstalled) {
    EXPECT_FALSE(bridge()->isAppInstalled("x-scheme-handler/../../etc"));
    EXPECT_FALSE(bridge()->isAppInstalled("-h"));
}

}  // namespace
