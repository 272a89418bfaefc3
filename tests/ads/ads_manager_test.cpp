// AdsManager's initialisation, banners, interstitials and its guards against
// networks that were never set up, as the Java side and the plugin kit see them.
#include <gmock/gmock.h>

#include <functional>

#include "ads_fixture.h"
#include "engine/base/log.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST_F(AdsTest, InitNamesTheMoreAppsPageAndIconStripWithLanguageAndPackage) {
    struct Case {
        const char* device;
        const char* lang;
    };
    for (Case c : {Case{"en", "en"}, Case{"zh-CN", "cn"}, Case{"zh-TW", "en"}, Case{"ja", "ja"}}) {
        recording::willReturn("getPackageName", "com.example.app");
        eng::log::Capture log;
        start(c.device);
        const std::string host = "http://127.0.0.1:8080";
        EXPECT_TRUE(log.contains("AdsManager: moreAppUrl " + host + "/app/apps2.php?l=" + c.lang +
                                 "&os=android&pn=com.example.app"))
            << c.device;
        EXPECT_TRUE(log.contains("AdsManager: webViewIconUrl " + host +
                                 "/ad/android/house_top/?pn=com.example.app&l=" + c.lang))
            << c.device;
    }
}

TEST_F(AdsTest, OnlyANonJapaneseDeviceSetsUpAdMobAndChartboost) {
    AdsManager* ads = start("en");
    EXPECT_TRUE(ads->chartboostInited);
    EXPECT_TRUE(plugin::PluginAdMob::isInitialized());
    EXPECT_TRUE(ads->isChartboostAvailable("Rewarded-Video")) << "the video location is cached at init";

    plugin::PluginAdMob::reset();
    plugin::PluginChartboost::reset();
    ads = start("ja");
    EXPECT_FALSE(ads->chartboostInited);
    EXPECT_FALSE(plugin::PluginAdMob::isInitialized());
    EXPECT_FALSE(plugin::PluginChartboost::isInitialized());
    EXPECT_EQ(ads->nendRatio, 50);
    EXPECT_EQ(ads->imobileRatio, 50);
}

TEST_F(AdsTest, ARequestToANetworkNeverSetUpLogsAndDoesNothing) {
    struct Case {
        const char* operation;
        std::function<void(AdsManager*)> call;
    };
    const Case cases[] = {
        {"showImobile", [](AdsManager* a) { a->showImobile("1203881"); }},
        {"showFullBoardNend", [](AdsManager* a) { a->showFullBoardNend("731204"); }},
        {"showInterstitialNend", [](AdsManager* a) { a->showInterstitialNend(); }},
        {"showInterstitialAdstir", [](AdsManager* a) { a->showInterstitialAdstir("3"); }},
        {"showVideoAdfurikun", [](AdsManager* a) { a->showVideoAdfurikun(); }},
        {"showVideoSmaad", [](AdsManager* a) { a->showVideoSmaad(); }},
        {"showChartboost", [](AdsManager* a) { a->showChartboost("Static-Interstitial"); }},
        {"createImobile", [](AdsManager* a) { a->createImobile("1203881"); }},
        {"createFullBoardNend", [](AdsManager* a) { a->createFullBoardNend("key", "731204"); }},
    };
    AdsManager* ads = start("ja");
    for (const Case& c : cases) {
        eng::log::Capture log;
        c.call(ads);
        frames(1);
        EXPECT_TRUE(log.contains(std::string("AdsManager: ") + c.operation + " return [NotInited]")) << c.operation;
        EXPECT_THAT(recording::takeCalls(), IsEmpty()) << c.operation;
        EXPECT_FALSE(adOnScreen()) << c.operation;
    }
    EXPECT_FALSE(ads->isVideoAdfurikunReady());
    EXPECT_FALSE(ads->isChartboostAvailable("Rewarded-Video"));
    EXPECT_THAT(recording::takeCalls(), IsEmpty()) << "readiness of a network never set up is not even asked";
}

TEST_F(AdsTest, ABannerIsShownOnceAndHiddenOnlyWhenShown) {
    AdsManager* ads = start("ja");
    ads->createBannerAdGeneration("1", "48211", 320, 50, 320, 50, 640, 1386, 450, 975, "bottom");
    ads->createBannerAdGeneration("top", "48210", 320, 50, 320, 50, 640, 1386, 450, 975, "bottom");
    EXPECT_THAT(recording::takeCalls(),
                ElementsAre("createAdGenerationBanner(1, \"48211\", 320.0, 50.0, 320.0, 50.0, 640.0, 1386.0, 450.0, "
                            "975.0, \"bottom\")",
                            "createAdGenerationBanner(-1, \"48210\", 320.0, 50.0, 320.0, 50.0, 640.0, 1386.0, 450.0, "
                            "975.0, \"bottom\")"));
    ads->hideBanner("1");
    EXPECT_THAT(recording::takeCalls(), IsEmpty()) << "a banner not shown is not hidden";
    ads->showBanner("1");
    ads->showBanner("1");
    EXPECT_THAT(recording::takeCalls(), ElementsAre("showAdGenerationBanner(1)"));
    EXPECT_TRUE(ads->findBanner("1")->isVisible());
    ads->showBanner("no such banner");
    ads->hideBanner("no such banner");
    EXPECT_THAT(recording::takeCalls(), IsEmpty());
    ads->hideBanner();
    EXPECT_THAT(recording::takeCalls(), ElementsAre("hideAdGenerationBanner(1)")) << "only the banner that is shown";
    ads->showBanner();
    EXPECT_THAT(recording::takeCalls(), ElementsAre("showAdGenerationBanner(1)", "showAdGenerationBanner(-1)"));
}

TEST_F(AdsTest, AHouseAdsPauseOfTheBannersKeepsWhatTheScreensAskedFor) {
    AdsManager* ads = start("ja");
    ads->createBannerAdGeneration("0", "48210", 320, 50, 320, 50, 640, 1386, 450, 975, "bottom");
    recording::takeCalls();
    ads->showBanner("0");
    ads->findBanner("0")->hide(false);
    EXPECT_TRUE(ads->findBanner("0")->isVisible());
    ads->findBanner("0")->show(false);
    EXPECT_THAT(recording::takeCalls(),
                ElementsAre("showAdGenerationBanner(0)", "hideAdGenerationBanner(0)", "showAdGenerationBanner(0)"));
}

TEST_F(AdsTest, AnAdMobBannerIsDrawnAtTheBottomOnceLoaded) {
    AdsManager* ads = start("en");
    ads->createBannerAdmob("Banner");
    eng::log::Capture log;
    ads->showBanner("Banner");
    EXPECT_FALSE(plugin::PluginAdMob::isShowing("Banner")) << "not before the network answers";
    frames(1);
    EXPECT_TRUE(log.contains("AdsManager::adViewDidReceiveAd Banner"));
    EXPECT_TRUE(plugin::PluginAdMob::isShowing("Banner"));
    EXPECT_TRUE(overlayShows("AdMob test ad"));
    EXPECT_FALSE(adOnScreen()) << "a banner leaves the game its touches";
    ads->hideBanner("Banner");
    EXPECT_FALSE(plugin::PluginAdMob::isShowing("Banner"));
}

TEST_F(AdsTest, AnAdMobLoadFailureWhileShownHidesTheBannerAndClearsItsFlag) {
    AdsManager* ads = start("en");
    ads->createBannerAdmob("Banner");
    plugin::AdFill never;
    never.mode = plugin::FillMode::Never;
    plugin::setAdFill(never);
    eng::log::Capture log;
    ads->showBanner("Banner");
    frames(1);
    EXPECT_TRUE(log.contains("AdsManager::adViewDidFailToReceiveAdWithError Banner No fill"));
    EXPECT_FALSE(ads->findBanner("Banner")->isVisible());
    EXPECT_FALSE(plugin::PluginAdMob::isShowing("Banner"));

    plugin::setAdFill({});
    ads->showBanner("Banner");
    frames(1);
    EXPECT_TRUE(ads->findBanner("Banner")->isVisible()) << "the cleared flag lets the banner be shown again";
    EXPECT_TRUE(plugin::PluginAdMob::isShowing("Banner"));
}

TEST_F(AdsTest, NoInterstitialBeforeCanShowOnAnyDevice) {
    for (const char* device : {"en", "zh-CN", "ja"}) {
        AdsManager* ads = start(device);
        ads->initNend();
        ads->initImobile("40912", "318207");
        recording::takeCalls();
        ads->showInterstitial(true);
        frames(2);
        EXPECT_THAT(recording::takeCalls(), IsEmpty()) << device;
        EXPECT_FALSE(adOnScreen()) << device;
    }
}

TEST_F(AdsTest, ANonJapaneseDeviceShowsChartboostWhateverTheArgument) {
    allowInterstitials();
    AdsManager* ads = start("zh-CN");
    eng::log::Capture log;
    ads->showInterstitial(false);
    frames(1);
    EXPECT_TRUE(adOnScreen());
    EXPECT_TRUE(overlayShows("Chartboost"));
    EXPECT_TRUE(log.contains("AdsManager::onChartboostShouldDisplay Static-Interstitial"));
    EXPECT_TRUE(log.contains("AdsManager::onChartboostDisplay Static-Interstitial"));
    tapOverlay("Close");
    EXPECT_FALSE(adOnScreen());
    EXPECT_TRUE(log.contains("AdsManager::onChartboostClose Static-Interstitial"));
}

TEST_F(AdsTest, AJapaneseDeviceDrawsBetweenImobileAndNendByWeight) {
    struct Case {
        const char* body;
        const char* gender;
        const char* shown;
    };
    const Case cases[] = {
        {R"({"nend":0,"imobile":100})", "M", "showImobile(\"1203881\")"},
        {R"({"nend":0,"imobile":100})", "F", "showImobile(\"1203882\")"},
        {R"({"nend":100,"imobile":0})", "M", "showNendFullBoard(\"731204\")"},
        {R"({"nend":100,"imobile":0})", "F", "showNendFullBoard(\"731205\")"},
    };
    allowInterstitials();
    for (const Case& c : cases) {
        AdsManager* ads = start("ja");
        ads->initNend();
        ads->initImobile("40912", "318207");
        DataManager::getInstance()->saveData(keys::gender(), c.gender, true);
        ads->onInterstitialRatioHttpRequestCompleted(ratioAnswer(200, c.body));
        recording::takeCalls();
        ads->showInterstitial(false);
        EXPECT_THAT(recording::takeCalls(), IsEmpty()) << "a Japanese device shows nothing when not allowed";
        for (int i = 0; i < 5; ++i) ads->showInterstitial(true);
        EXPECT_THAT(recording::takeCalls(), ElementsAre(c.shown, c.shown, c.shown, c.shown, c.shown))
            << c.body << " " << c.gender;
    }
}

TEST_F(AdsTest, EvenWeightsChooseBothNetworks) {
    allowInterstitials();
    AdsManager* ads = start("ja");
    ads->initNend();
    ads->initImobile("40912", "318207");
    recording::takeCalls();
    int imobile = 0;
    constexpr int kDraws = 400;
    for (int i = 0; i < kDraws; ++i) ads->showInterstitial(true);
    for (const std::string& call : recording::takeCalls()) imobile += call.starts_with("showImobile(") ? 1 : 0;
    EXPECT_GT(imobile, kDraws / 2 - 60);
    EXPECT_LT(imobile, kDraws / 2 + 60);
}

}  // namespace
