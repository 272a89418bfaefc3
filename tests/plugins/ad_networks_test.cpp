// The stand-in AdMob and Chartboost networks against the engine alone: the
// configured fill, the order of their callbacks, and one ad at a time.
#include "engine/base/main_thread_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/overlay.h"
#include "plugins/ad_fill.h"
#include "plugins/admob.h"
#include "plugins/chartboost.h"
#include "tests/support/test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// Drives the Chartboost and AdMob plugins through their static calls and compares what the
// listener heard, in order. One Heard object is registered with both networks and writes each
// callback it overrides as a line of text, so a single vector keeps the sequence across the two. A
// load is reported when a frame runs, not inside the call, so the tests request an ad, step a
// frame and then compare. Plugins, fill setting and director are global, so the fixture resets
// them around each test. The AdFill tests use no fixture and check only the parser and the seeded
// draw.
struct Heard : plugin::ChartboostListener, plugin::AdMobListener {
    std::vector<std::string> events;
    // The answer given to Chartboost before an ad is put up. A test that declines must set it to
    // false before it calls show().
    bool display = true;
    void onChartboostCached(const std::string& l) override { events.push_back("cached " + l); }
    bool onChartboostShouldDisplay(const std::string& l) override {
        events.push_back("should display " + l);
        return display;
    }
    void onChartboostDisplay(const std::string& l) override { events.push_back("displayed " + l); }
    void onChartboostDismiss(const std::string& l) override { events.push_back("dismissed " + l); }
    void onChartboostClose(const std::string& l) override { events.push_back("closed " + l); }
    void onChartboostReward(const std::string& l, int amount) override {
        events.push_back("reward " + l + " " + std::to_string(amount));
    }
    // Both networks' failures begin with "failed", but Chartboost adds a number and AdMob a text,
    // as in "failed Rewarded-Video 6" and "failed Banner No fill".
    void onChartboostFailedToLoad(const std::string& l, int error) override {
        events.push_back("failed " + l + " " + std::to_string(error));
    }
    void adViewDidReceiveAd(const std::string& name) override { events.push_back("received " + name); }
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) override {
        events.push_back("failed " + name + " " + error);
    }
};

class AdNetworks : public testing::Test {
protected:
    // The plugins are reset before init() and before the listener is set. Fill and video length
    // are put back too, because an earlier test may have left Never or a length of 0 behind.
    void SetUp() override {
        testEngine().resetForTest();
        plugin::PluginChartboost::reset();
        plugin::PluginAdMob::reset();
        plugin::setAdFill({});
        plugin::setVideoSeconds(plugin::kDefaultVideoSeconds);
        plugin::PluginChartboost::init();
        plugin::PluginChartboost::setListener(&heard);
        plugin::PluginAdMob::init();
        plugin::PluginAdMob::setListener(&heard);
    }
    // The networks hold a pointer to heard, which dies with the fixture. They are reset and the
    // queued work is drained here, while it still exists.
    void TearDown() override {
        plugin::PluginChartboost::reset();
        plugin::PluginAdMob::reset();
        eng::MainThreadQueue::instance().drain();
        eng::Director::instance().reset();
    }
    static void frame() { eng::Director::instance().mainLoop(1.0f / 60); }
    // Replaces the default fill from SetUp, so call it before the load it is meant to affect.
    static void fill(plugin::FillMode mode, double rate = 1, int64_t seed = 1) {
        plugin::AdFill f;
        f.mode = mode;
        f.rate = rate;
        f.seed = seed;
        plugin::setAdFill(f);
    }
    Heard heard;
};

// Each case starts with a fresh AdFill, and rejected text must leave it reading Always at rate 1.
// The rejected texts cover a number outside 0 to 1, an empty text, a word, a number with trailing
// characters, and "nan", which number parsers commonly accept but which lies in no range.
TEST(AdFill, ReadsAlwaysNeverOrARate) {
    struct Case {
        const char* text;
        bool valid;
        plugin::FillMode mode;
        double rate;
    };
    // The ends of the range are valid rates: "0" and "1" stay in Rate mode and do not turn into
    // Never and Always.
    for (Case c : {Case{"always", true, plugin::FillMode::Always, 1}, Case{"never", true, plugin::FillMode::Never, 1},
                   Case{"0.25", true, plugin::FillMode::Rate, 0.25}, Case{"1", true, plugin::FillMode::Rate, 1},
                   Case{"0", true, plugin::FillMode::Rate, 0}, Case{"1.5", false, plugin::FillMode::Always, 1},
                   Case{"-0.1", false, plugin::FillMode::Always, 1}, Case{"", false, plugin::FillMode::Always, 1},
                   Case{"sometimes", false, plugin::FillMode::Always, 1},
                   Case{"0.5x", false, plugin::FillMode::Always, 1}, Case{"nan", false, plugin::FillMode::Always, 1}}) {
        plugin::AdFill f;
        EXPECT_EQ(plugin::parseAdFill(c.text, &f), c.valid) << c.text;
        EXPECT_EQ(f.mode, c.mode) << c.text;
        EXPECT_DOUBLE_EQ(f.rate, c.rate) << c.text;
    }
}

TEST(AdFill, ARateIsSeededAndKeptOnAverage) {
    plugin::AdFill f;
    plugin::parseAdFill("0.3", &f);
    f.seed = 42;
    // Setting the fill inside the lambda restarts the random sequence from seed 42. Without that,
    // the second draw would carry on where the first stopped and the two lists would differ.
    auto draw = [&] {
        plugin::setAdFill(f);
        std::vector<bool> loads;
        for (int i = 0; i < 1000; ++i) loads.push_back(plugin::nextLoadFills());
        return loads;
    };
    const std::vector<bool> first = draw();
    EXPECT_EQ(draw(), first) << "the same seed, the same fills";
    const long filled = std::count(first.begin(), first.end(), true);
    // At rate 0.3, 1000 loads should fill about 300 times with a standard deviation near 14.5, so
    // 240 to 360 leaves roughly four deviations on each side.
    EXPECT_GT(filled, 240);
    EXPECT_LT(filled, 360);
    // There is no fixture here to restore the default fill for the tests that follow.
    plugin::setAdFill({});
}

// Auto caching accounts for the last "cached" event: closing the ad requests the next one, which
// is reported only in the second frame.
TEST_F(AdNetworks, AnInterstitialReportsInARealNetworksOrder) {
    plugin::PluginChartboost::setAutoCacheAds(true);
    plugin::PluginChartboost::show("Static-Interstitial");
    EXPECT_FALSE(plugin::PluginChartboost::isAnyViewVisible()) << "shown once it is cached, at a later frame";
    frame();
    EXPECT_TRUE(eng::Overlay::instance().isCovering());
    // The overlay must be uncovered as soon as this call returns, so it is checked before another
    // frame runs.
    plugin::PluginChartboost::closeImpression();
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    frame();
    EXPECT_THAT(heard.events, ElementsAre("cached Static-Interstitial", "should display Static-Interstitial",
                                          "displayed Static-Interstitial", "dismissed Static-Interstitial",
                                          "closed Static-Interstitial", "cached Static-Interstitial"));
}

TEST_F(AdNetworks, AnAdTheGameDeclinesStaysCachedAndUnseen) {
    heard.display = false;
    // Caching and stepping a frame first means show() finds the ad ready, so the listener's
    // refusal alone keeps it off the screen.
    plugin::PluginChartboost::cache("Static-Interstitial");
    frame();
    plugin::PluginChartboost::show("Static-Interstitial");
    EXPECT_FALSE(plugin::PluginChartboost::isAnyViewVisible());
    EXPECT_TRUE(plugin::PluginChartboost::hasAd("Static-Interstitial"));
}

// One frame delivers both failures, in the order in which the loads were requested. The AdMob
// show() adds no event of its own, since the banner never loaded.
TEST_F(AdNetworks, WithoutFillEveryLoadFailsAndNothingIsShown) {
    fill(plugin::FillMode::Never);
    plugin::PluginChartboost::show("Rewarded-Video");
    plugin::PluginAdMob::cache("Banner");
    plugin::PluginAdMob::show("Banner");
    frame();
    EXPECT_THAT(heard.events, ElementsAre("failed Rewarded-Video 6", "failed Banner No fill"));
    EXPECT_FALSE(plugin::PluginChartboost::hasAd("Rewarded-Video"));
    EXPECT_FALSE(plugin::PluginAdMob::isShowing("Banner"));
    EXPECT_TRUE(eng::Overlay::instance().seenChildren().empty()) << "nothing was drawn";
}

// The first frame loads and displays the video, the second pays the reward. Nobody closes the ad,
// so the list ends without "dismissed" or "closed".
TEST_F(AdNetworks, AVideoOfNoLengthRewardsAtTheNextFrame) {
    plugin::setVideoSeconds(0);
    plugin::PluginChartboost::show("Rewarded-Video");
    frame();
    frame();
    EXPECT_THAT(heard.events, ElementsAre("cached Rewarded-Video", "should display Rewarded-Video",
                                          "displayed Rewarded-Video", "reward Rewarded-Video 1"));
}

// Showing and loading are separate conditions that may come in either order. The early show() is
// remembered, so the later cache() makes the banner appear without a second show(). It loads
// nothing by itself, which is why just one "received" is heard.
TEST_F(AdNetworks, ABannerIsDrawnWhileLoadedAndWanted) {
    plugin::PluginAdMob::show("Banner");
    frame();
    EXPECT_FALSE(plugin::PluginAdMob::isShowing("Banner")) << "wanted but never loaded";
    plugin::PluginAdMob::cache("Banner");
    frame();
    EXPECT_TRUE(plugin::PluginAdMob::isShowing("Banner"));
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    plugin::PluginAdMob::hide("Banner");
    EXPECT_FALSE(plugin::PluginAdMob::isShowing("Banner"));
    EXPECT_THAT(heard.events, ElementsAre("received Banner"));
}

}  // namespace
