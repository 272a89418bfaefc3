// A Java side that lacks almost every method (and declares no native
// callbacks): every operation gives its neutral result, silently, and the
// method that is there still answers afterwards.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "platform/common_function.h"

namespace {

// The test compares this function's address only; it is a recognisable non-null callback.
void noop() {}

TEST(PartialJavaSide, MissingMethodsGiveNeutralResultsSilently) {
    CommonFunction* bridge = CommonFunction::getInstance();
    // The capture starts after the bridge instance exists, so lines logged while getting it would
    // not count.
    eng::log::Capture log;
    EXPECT_EQ(bridge->getPackageVersion(), "");
    EXPECT_EQ(bridge->getOSVersion(), "");
    EXPECT_EQ(bridge->getModelName(), "");
    EXPECT_EQ(bridge->getScheduledNotifications(), "");
    EXPECT_EQ(bridge->getCurrentTime(), 0);
    EXPECT_FALSE(bridge->isAppInstalled("x://"));
    // JNI looks a method up by name and signature together, so a method of the same name with
    // other parameters or another return type is not found.
    EXPECT_FALSE(bridge->isTablet()) << "a method of another signature counts as missing";
    EXPECT_FALSE(bridge->isNotificationScheduled("t"));
    EXPECT_FALSE(bridge->isSignedInGooglePlayServices());
    EXPECT_FALSE(bridge->isImobileShowing());
    EXPECT_FALSE(bridge->isAdfurikunVideoReady());
    EXPECT_FALSE(bridge->isSmaadVideoReady());
    bridge->scheduleNotification("t", "tag", 1, 0, false, 0);
    bridge->cancelAllNotifications();
    bridge->setGameShareInfo("a", "b", "c", "d", 100);
    bridge->initAdstirInterstitial("id", {1, 2});
    bridge->createAdGenerationBanner(0, "u", 0, 0, 1, 1, 1, 1, 1, 1, "bottom");
    bridge->sendLeaderboard("board", 10);
    bridge->showWebSite("https://x.test/");
    EXPECT_TRUE(log.lines().empty());

    // A failed JNI lookup raises a Java exception that stays pending until it is cleared. This
    // call comes last to show that the failed lookups above leave the bridge able to call Java.
    EXPECT_EQ(bridge->getPackageName(), "partial.package");
}

// The callbacks are stored on the C++ side even though this Java class has no native methods to
// bind them to. Mixing noop and null in the video call shows that a null argument is stored as
// null.
TEST(PartialJavaSide, SettersKeepTheirCallbackWhenJavaDeclaresNoNativeMethods) {
    CommonFunction* bridge = CommonFunction::getInstance();
    bridge->setShareCallback(noop);
    bridge->setAdsVideoCallback(noop, nullptr, noop, nullptr);
    bridge->setCommonCallback(nullptr);
    EXPECT_EQ(bridge->shareCallback, &noop);
    EXPECT_EQ(bridge->videoRewardCallback, &noop);
    EXPECT_EQ(bridge->videoStartedCallback, nullptr);
    EXPECT_EQ(bridge->getPackageName(), "partial.package");
}

}  // namespace
