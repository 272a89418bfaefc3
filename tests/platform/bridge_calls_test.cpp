// Every bridge operation against the recording Java double: it reaches the
// Java method of its name and signature with its arguments in order, and its
// result comes back converted; exceptions and unknown classes give neutral results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/base/log.h"
#include "platform/common_function.h"
#include "platform/jni_call.h"
#include "recording_double.h"

using testing::ElementsAre;

namespace {

// Fetched anew inside each call, so the table rows below can be built without touching the
// instance; it is first asked for when a test runs.
CommonFunction* bridge() { return CommonFunction::getInstance(); }

// One row of the table: a native call and the exact text the Java double must have recorded for
// it. The text holds the Java method's name and its arguments in Java order, so a renamed method
// or swapped arguments show up as a plain difference between strings.
struct CallCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores. That is why the variants of one method carry endings, as in
    // setGameShareInfo4, setGameShareInfoNull and setGameShareInfo5.
    const char* name;
    std::function<void()> call;
    const char* recorded;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing row would be shown as the raw bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class BridgeCalls : public testing::TestWithParam<CallCase> {
protected:
    // The recording is reached through free functions and outlives the fixture object, so calls
    // left over from an earlier test would otherwise be counted in this one.
    void SetUp() override { recording::reset(); }
};

TEST_P(BridgeCalls, ReachesItsJavaMethodWithItsArguments) {
    GetParam().call();
    // ElementsAre with a single element also fixes the count: a bridge method that reached Java
    // twice, or not at all, fails just as one with a wrong argument does.
    EXPECT_THAT(recording::takeCalls(), ElementsAre(GetParam().recorded));
}

// The Java names and argument orders that differ from the native ones are the point of some rows.
const CallCase kCalls[] = {
    {"getPackageName", [] { bridge()->getPackageName(); }, "getPackageName()"},
    {"getPackageVersion", [] { bridge()->getPackageVersion(); }, "getPackageVersion()"},
    {"getOSVersion", [] { bridge()->getOSVersion(); }, "getOSVersion()"},
    {"getModelName", [] { bridge()->getModelName(); }, "getModelName()"},
    {"getCurrentTime", [] { bridge()->getCurrentTime(); }, "getCurrentTime()"},
    {"isAppInstalled", [] { bridge()->isAppInstalled("lumivorex-app://"); }, "isAppInstalled(\"lumivorex-app://\")"},
    {"isTablet", [] { bridge()->isTablet(); }, "isTablet()"},
    {"scheduleNotification", [] { bridge()->scheduleNotification("Yui: hi", "randomWait_M_3", 2, 30, false, 0); },
     "scheduleNotification(\"Yui: hi\", \"randomWait_M_3\", 2, 30, false, 0)"},
    {"isNotificationScheduled", [] { bridge()->isNotificationScheduled("t"); }, "isNotificationScheduled(\"t\")"},
    {"getScheduledNotifications", [] { bridge()->getScheduledNotifications(); }, "getScheduledNotifications()"},
    {"cancelNotification", [] { bridge()->cancelNotification("t"); }, "cancelNotification(\"t\")"},
    {"cancelAllNotifications", [] { bridge()->cancelAllNotifications(); }, "cancelAllNotifications()"},
    {"initGameShare", [] { bridge()->initGameShare(); }, "initGameShare()"},
    {"setGameShareInfo4", [] { bridge()->setGameShareInfo("T", "body", "https://x.test/", "share.png"); },
     "setGameShareInfo(\"T\", \"body\", \"https://x.test/\", \"share.png\")"},
    {"setGameShareInfoNull", [] { bridge()->setGameShareInfo("T", "body", nullptr, nullptr); },
     "setGameShareInfo(\"T\", \"body\", \"\", \"\")"},
    {"setGameShareInfo5", [] { bridge()->setGameShareInfo("T", "b", "", "/w/capscreen.png", 100); },
     "setGameShareInfo(\"T\", \"b\", \"\", \"/w/capscreen.png\", 100)"},
    {"showGameShare", [] { bridge()->showGameShare(); }, "showGameShare()"},
    {"showGameShareMail", [] { bridge()->showGameShareMail(); }, "showGameShareMail()"},
    {"showGameShareTwitter", [] { bridge()->showGameShareTwitter(); }, "showGameShareTwitter()"},
    {"showGameShareFacebook", [] { bridge()->showGameShareFacebook(); }, "showGameShareFacebook()"},
    {"showGameShareLine", [] { bridge()->showGameShareLine(); }, "showGameShareLine()"},
    {"showGameShareInstagram", [] { bridge()->showGameShareInstagram(); }, "showGameShareInstagram()"},
    {"initGameCenter", [] { bridge()->initGameCenter(); }, "initGameCenter()"},
    {"signInGooglePlayServices", [] { bridge()->signInGooglePlayServices(); }, "signInGooglePlayServices()"},
    {"signOutGooglePlayServices", [] { bridge()->signOutGooglePlayServices(); }, "signOutGooglePlayServices()"},
    {"isSignedInGooglePlayServices", [] { bridge()->isSignedInGooglePlayServices(); },
     "isSignedInGooglePlayServices()"},
    {"showLeaderboard", [] { bridge()->showLeaderboard("board"); }, "showLeaderboard(\"board\")"},
    {"sendLeaderboard", [] { bridge()->sendLeaderboard("board", 10); }, "sendLeaderboard(10, \"board\")"},
    {"showAchievements", [] { bridge()->showAchievements(); }, "showAchievements()"},
    {"sendAchievement", [] { bridge()->sendAchievement("ach", 0.5f); }, "sendAchievement(\"ach\", 0.5)"},
    {"initAmazon", [] { bridge()->initAmazon("key", true); }, "initAmazon(\"key\", true)"},
    {"showAmazon", [] { bridge()->showAmazon(); }, "showAmazon()"},
    {"hideAmazon", [] { bridge()->hideAmazon(); }, "hideAmazon()"},
    {"showAmazonDialog", [] { bridge()->showAmazonDialog(); }, "showAmazonDialog()"},
    {"showDialogAds", [] { bridge()->showDialogAds("Lumivorex Tech.", "msg", "No", "OK", "https://fb.test/"); },
     "showDialogAds(\"Lumivorex Tech.\", \"msg\", \"No\", \"OK\", \"https://fb.test/\")"},
    {"initAdstirBanner", [] { bridge()->initAdstirBanner("media"); }, "initAdstirBanner(\"media\")"},
    {"createAdstirBanner", [] { bridge()->createAdstirBanner(1, 0, 10, 640, 100, 640, 1136, 1080, 1920, "bottom"); },
     "createAdstirBanner(1, 0.0, 10.0, 640.0, 100.0, 640.0, 1136.0, 1080.0, 1920.0, \"bottom\")"},
    {"showAdstirBanner", [] { bridge()->showAdstirBanner(2); }, "showAdstirBanner(2)"},
    {"hideAdstirBanner", [] { bridge()->hideAdstirBanner(2); }, "hideAdstirBanner(2)"},
    {"initAdstirInterstitial",
     [] {
         // The numbers are out of order on purpose of the check: [3, 1, 4] comes back only if the
         // array crosses to Java in the order given, neither sorted nor reversed.
         bridge()->initAdstirInterstitial("media", {3, 1, 4});
     },
     "initAdstirInterstitial(\"media\", [3, 1, 4])"},
    {"initAdstirInterstitialEmpty", [] { bridge()->initAdstirInterstitial("media", {}); },
     "initAdstirInterstitial(\"media\", [])"},
    {"createAdstirInterstitial", [] { bridge()->createAdstirInterstitial(5); }, "createAdstirInterstitial(5)"},
    {"showAdstirInterstitial", [] { bridge()->showAdstirInterstitial(5); }, "showAdstirInterstitial(5)"},
    {"initAdGenerationBanner", [] { bridge()->initAdGenerationBanner(); }, "initAdGenerationBanner()"},
    {"createAdGenerationBanner",
     [] { bridge()->createAdGenerationBanner(0, "unit", 0, 0, 640, 100, 640, 960, 450, 975, "bottom"); },
     "createAdGenerationBanner(0, \"unit\", 0.0, 0.0, 640.0, 100.0, 640.0, 960.0, 450.0, 975.0, \"bottom\")"},
    {"showAdGenerationBanner", [] { bridge()->showAdGenerationBanner(1); }, "showAdGenerationBanner(1)"},
    {"hideAdGenerationBanner", [] { bridge()->hideAdGenerationBanner(1); }, "hideAdGenerationBanner(1)"},
    {"initAID", [] { bridge()->initAID("aid"); }, "initAID(\"aid\")"},
    {"startAIDLoading", [] { bridge()->startAIDLoading(); }, "startAIDLoading()"},
    {"stopAIDLoading", [] { bridge()->stopAIDLoading(); }, "stopAIDLoading()"},
    {"showAIDDialog", [] { bridge()->showAIDDialog(); }, "showAIDDialog()"},
    {"initNend", [] { bridge()->initNend(); }, "initNend()"},
    {"createNendInterstitial", [] { bridge()->createNendInterstitial("k", "s"); },
     "initNendInterstitial(\"k\", \"s\")"},
    {"showNendInterstitial", [] { bridge()->showNendInterstitial(); }, "showNendInterstitial()"},
    {"createNendFullBoard", [] { bridge()->createNendFullBoard("k", "s"); }, "createNendFullBoard(\"k\", \"s\")"},
    {"showNendFullBoard", [] { bridge()->showNendFullBoard("s"); }, "showNendFullBoard(\"s\")"},
    {"initImobile", [] { bridge()->initImobile("a", "b"); }, "initImobile(\"a\", \"b\")"},
    {"createImobile", [] { bridge()->createImobile("s"); }, "createImobile(\"s\")"},
    {"showImobile", [] { bridge()->showImobile("s"); }, "showImobile(\"s\")"},
    {"isImobileShowing", [] { bridge()->isImobileShowing(); }, "isImobileInterstitialShowing()"},
    {"initAdfurikunVideo", [] { bridge()->initAdfurikunVideo("app"); }, "initAdfurikunVideo(\"app\")"},
    {"isAdfurikunVideoReady", [] { bridge()->isAdfurikunVideoReady(); }, "isAdfurikunVideoReady()"},
    {"showAdfurikunVideo", [] { bridge()->showAdfurikunVideo(); }, "showAdfurikunVideo()"},
    {"initSmaadVideo", [] { bridge()->initSmaadVideo("a", "b"); }, "initSmaadVideo(\"a\", \"b\")"},
    {"isSmaadVideoReady", [] { bridge()->isSmaadVideoReady(); }, "isSmaadVideoReady()"},
    {"showSmaadVideo", [] { bridge()->showSmaadVideo(); }, "showSmaadVideo()"},
    {"showWebSite", [] { bridge()->showWebSite("https://fb.test/page"); }, "showWebSite(\"https://fb.test/page\")"},
    {"unicodeArgument", [] { bridge()->isAppInstalled("中文😀"); }, "isAppInstalled(\"{U+4E2D}{U+6587}{U+1F600}\")"},
    {"invalidUtf8Argument",
     [] {
         // The literal is in two pieces because a hex escape takes every hex digit that follows,
         // and b is one: written together, \xFFb would be a single escape too large for a char.
         // The byte FF can't occur in UTF-8, so it must arrive as one U+FFFD with the a and b
         // around it intact.
         bridge()->showWebSite(
             "a\xFF"
             "b");
     },
     "showWebSite(\"a{U+FFFD}b\")"},
};

// The generator turns each row into a test of its own, for instance
// EveryOperation/BridgeCalls.ReachesItsJavaMethodWithItsArguments/isTablet, so one row can be run
// by a filter and a failure names its operation.
INSTANTIATE_TEST_SUITE_P(EveryOperation, BridgeCalls, testing::ValuesIn(kCalls),
                         [](const auto& test) { return std::string(test.param.name); });

class BridgeResults : public testing::Test {
protected:
    // Answers and exceptions are scripted per Java method name, so each test starts from a double
    // that has none of an earlier test's.
    void SetUp() override { recording::reset(); }
};

TEST_F(BridgeResults, StringsComeBackAsUtf8IncludingCharactersOutsideTheBasicPlane) {
    recording::willReturn("getPackageName", "com.lumivorex.test");
    recording::willReturn("getPackageVersion", "1.2.3");
    // The emoji is U+1F600, which Java holds as two surrogates. JNI's modified UTF-8 would spell
    // them as six bytes where standard UTF-8 has four, so the comparison below fails if that form
    // is passed on unconverted.
    recording::willReturn("getOSVersion", "中文版 😀");
    recording::willReturn("getModelName", "");
    // The second character, U+2000B, is the surrogate pair D840 DC0B in Java; the line break
    // before it must also come through as it is.
    recording::willReturn("getScheduledNotifications", "あ\n𠀋");
    EXPECT_EQ(bridge()->getPackageName(), "com.lumivorex.test");
    EXPECT_EQ(bridge()->getPackageVersion(), "1.2.3");
    EXPECT_EQ(bridge()->getOSVersion(), "中文版 😀");
    EXPECT_EQ(bridge()->getModelName(), "");
    EXPECT_EQ(bridge()->getScheduledNotifications(), "あ\n𠀋");
}

TEST_F(BridgeResults, BooleansComeBackFromEachGetter) {
    // Paired by the Java name, since the double is scripted by that name: isImobileShowing on the
    // native side is isImobileInterstitialShowing in Java.
    const std::pair<const char*, std::function<bool()>> getters[] = {
        {"isAppInstalled", [] { return bridge()->isAppInstalled("x://"); }},
        {"isTablet", [] { return bridge()->isTablet(); }},
        {"isNotificationScheduled", [] { return bridge()->isNotificationScheduled("t"); }},
        {"isSignedInGooglePlayServices", [] { return bridge()->isSignedInGooglePlayServices(); }},
        {"isImobileInterstitialShowing", [] { return bridge()->isImobileShowing(); }},
        {"isAdfurikunVideoReady", [] { return bridge()->isAdfurikunVideoReady(); }},
        {"isSmaadVideoReady", [] { return bridge()->isSmaadVideoReady(); }},
    };
    for (const auto& [javaName, get] : getters) {
        recording::reset();
        // Asked first with nothing scripted, so the true that follows can come only from the
        // scripted answer and not from a getter that gives true regardless.
        EXPECT_FALSE(get()) << javaName;
        recording::willReturn(javaName, "true");
        // Only this row's Java method has been told to answer true since the reset, so a getter
        // wired to another method would still give false here.
        EXPECT_TRUE(get()) << javaName;
    }
}

TEST_F(BridgeResults, TheLongKeepsAllItsBits) {
    // The value needs more than 32 bits: cut to an int on the way it would come back as
    // -166787461.
    recording::willReturn("getCurrentTime", "1735000000123");
    EXPECT_EQ(bridge()->getCurrentTime(), 1735000000123L);
}

TEST_F(BridgeResults, TheStatusBarIsZeroWithoutAskingJava) {
    EXPECT_EQ(bridge()->getStatusBar(), 0.0f);
    // Zero is also what a failed call gives, so the empty recording is what shows that Java was
    // not asked.
    EXPECT_TRUE(recording::takeCalls().empty());
}

TEST_F(BridgeResults, AThrowingMethodGivesTheNeutralResultAndTheNextCallWorks) {
    // Must be in place before the calls below, since it is what the check for the logged exception
    // reads.
    eng::log::Capture log;
    for (const char* method : {"getPackageName", "isTablet", "getCurrentTime", "cancelAllNotifications"}) {
        // Each method gets an answer that is not neutral, true for isTablet and 7 for the others,
        // besides its exception. If the exception were lost, the checks below would see "7", true
        // or 7 instead of an empty string, false and 0.
        recording::willReturn(method, method[0] == 'i' ? "true" : "7");
        recording::willThrow(method);
    }
    EXPECT_EQ(bridge()->getPackageName(), "");
    EXPECT_FALSE(bridge()->isTablet());
    EXPECT_EQ(bridge()->getCurrentTime(), 0);
    bridge()->cancelAllNotifications();
    // This method returns nothing, so the log is the only place where its exception can be seen.
    EXPECT_TRUE(log.contains("cancelAllNotifications threw"));

    // Hardly any JNI function may be called while an exception is pending, so a normal answer from
    // a method that does not throw shows that the earlier exceptions were cleared.
    recording::willReturn("getPackageVersion", "2.0");
    EXPECT_EQ(bridge()->getPackageVersion(), "2.0");
}

TEST_F(BridgeResults, AnUnknownClassOrMethodIsSilentAndLeavesNoPendingException) {
    eng::log::Capture log;
    jni::StaticCall noClass("com/lumivorex/NoSuchClass", "getPackageName", "()Ljava/lang/String;");
    EXPECT_FALSE(noClass.found());
    // Calling without a found method is allowed and gives the neutral value of the type asked for,
    // so callers need not test found() first.
    EXPECT_EQ(noClass.callString(), "");
    jni::StaticCall noMethod("com/lumivorex/gameengine/CommonFunction", "noSuchMethod", "()Z");
    // Arguments may still be chained onto a call whose method was not found.
    EXPECT_FALSE(noMethod.arg(std::string("ignored")).callBool());
    // JNI looks a method up by name and signature together: the name isTablet alone is not enough
    // when the return type is given as int rather than boolean.
    jni::StaticCall wrongSignature("com/lumivorex/gameengine/CommonFunction", "isTablet", "()I");
    EXPECT_FALSE(wrongSignature.found());
    // Unlike an exception thrown by a Java method, which is logged, a failed lookup must leave no
    // line at all.
    EXPECT_TRUE(log.lines().empty());

    // A failed class or method lookup raises a Java error in the calling thread; this call on the
    // same thread works only if each of the three was cleared.
    recording::willReturn("getPackageName", "still.works");
    EXPECT_EQ(bridge()->getPackageName(), "still.works");
}

}  // namespace
