// The rewarded video as a screen hears it: readiness in network order, the
// events of a Chartboost video in a real network's order, a skipped video,
// and one ad on screen at a time.
#include <gmock/gmock.h>

#include "ads_fixture.h"
#include "engine/base/log.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The tests drive a simulated rewarded video through the ads manager and compare the listener's
// events as one exact ordered list, so an extra or early event fails as surely as a missing one.
// Time moves either by running frames or by advancing the game clock, and the player's taps are
// made on the overlay's labels. The last tests call the manager's callbacks directly, script a
// native network's answers, or try to stack ads.
constexpr int kFramesPerSecond = 60;

TEST_F(AdsTest, AListenerSetWhileAVideoIsCachedIsToldAtOnce) {
    AdsManager* ads = start("en");
    ASSERT_TRUE(ads->isChartboostAvailable("Rewarded-Video"));
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    EXPECT_THAT(events.seen, ElementsAre("ready"));
}

// The no-fill setting must be in place before the manager starts, or a video would already be
// cached and "ready" would arrive on registration.
TEST_F(AdsTest, AListenerSetWithNoVideoHearsNothingUntilOneIsCached) {
    plugin::AdFill never;
    never.mode = plugin::FillMode::Never;
    plugin::setAdFill(never);
    AdsManager* ads = start("en");
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    EXPECT_THAT(events.seen, IsEmpty());
    plugin::setAdFill({});
    plugin::PluginChartboost::cache("Rewarded-Video");
    // The result of a cache request is delivered on a later frame, not inside the call.
    frames(1);
    EXPECT_THAT(events.seen, ElementsAre("ready"));
}

TEST_F(AdsTest, AWatchedVideoRewardsWhenTheCountdownEndsThenCloses) {
    plugin::setVideoSeconds(3);
    AdsManager* ads = start("en");
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    eng::log::Capture log;
    ads->showVideo();
    EXPECT_TRUE(adOnScreen());
    EXPECT_TRUE(overlayShows("Reward in 3 s"));
    // 150 frames are 2.5 s of a 3 s video, just short of the reward; the 60 below bring it to 3.5
    // s, just past it.
    frames(2 * kFramesPerSecond + 30);
    EXPECT_THAT(events.seen, ElementsAre("ready", "started")) << "no reward before the end";
    EXPECT_TRUE(overlayShows("Skip"));
    frames(kFramesPerSecond);
    EXPECT_THAT(events.seen, ElementsAre("ready", "started", "reward"));
    EXPECT_TRUE(log.contains("AdsManager::onChartboostReward Rewarded-Video 1"));
    EXPECT_TRUE(overlayShows("Close"));
    EXPECT_TRUE(adOnScreen()) << "the player closes the end card";
    tapOverlay("Close");
    EXPECT_FALSE(adOnScreen());
    frames(1);
    EXPECT_THAT(events.seen, ElementsAre("ready", "started", "reward", "closed", "ready"))
        << "the next video is cached after the impression";
}

// A sped-up clock (--time-scale) speeds the countdown as it speeds every wait.
TEST_F(AdsTest, TheCountdownFollowsTheGameClockNotTheFrames) {
    plugin::setVideoSeconds(15);
    AdsManager* ads = start("en");
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    ads->showVideo();
    // Ten of the 15 seconds pass in one step with a single frame after it, leaving 5 on the label.
    // A countdown that counted frames would barely have moved.
    eng::Clock::instance().advance(10);
    frames(1);
    EXPECT_TRUE(overlayShows("Reward in 5 s"));
    eng::Clock::instance().advance(5);
    frames(1);
    EXPECT_THAT(events.seen, ElementsAre("ready", "started", "reward"));
    EXPECT_TRUE(overlayShows("Close"));
}

TEST_F(AdsTest, ASkippedVideoClosesWithoutReward) {
    AdsManager* ads = start("en");
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    ads->showVideo();
    frames(5 * kFramesPerSecond);
    tapOverlay("Skip");
    // Keeps running long after the skip, so a countdown left alive would show up as a late
    // "reward". The final "ready" is the next video being cached.
    frames(20 * kFramesPerSecond);
    EXPECT_THAT(events.seen, ElementsAre("ready", "started", "closed", "ready"));
}

TEST_F(AdsTest, ARewardForALocationWithoutVideoStillReachesTheListener) {
    AdsManager* ads = start("en");
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    // Drops the "ready" sent on registration, leaving only what the four direct callbacks produce.
    events.seen.clear();
    ads->onChartboostReward("Static-Interstitial", 1);
    ads->onChartboostCached("Static-Interstitial");
    ads->onChartboostDisplay("Static-Interstitial");
    ads->onChartboostClose("Static-Interstitial");
    EXPECT_THAT(events.seen, ElementsAre("reward")) << "only the reward is not limited to video locations";
}

// Passes if neither the member callback nor the static one dereferences the null listener.
TEST_F(AdsTest, WithoutAListenerTheEventsAreDropped) {
    AdsManager* ads = start("en");
    ads->setAdsVideoListener(nullptr);
    ads->onChartboostReward("Rewarded-Video", 1);
    AdsManager::onAdsVideoClosed();
    SUCCEED() << "nothing to call, nothing called";
}

TEST_F(AdsTest, VideoReadinessAsksAdfurikunFirst) {
    AdsManager* ads = start("ja");
    EXPECT_FALSE(ads->isVideoReady());
    EXPECT_THAT(recording::takeCalls(), IsEmpty()) << "no network set up, none asked";
    ads->initVideoAdfurikun("5c1e9a04d7b3f28e6a0c4d91");
    recording::willReturn("isAdfurikunVideoReady", "true");
    // Clears the calls recorded during setup, so the next list proves that one readiness query was
    // made and no other network was asked.
    recording::takeCalls();
    EXPECT_TRUE(ads->isVideoReady());
    EXPECT_THAT(recording::takeCalls(), ElementsAre("isAdfurikunVideoReady()"));
    ads->showVideo();
    EXPECT_THAT(recording::takeCalls(), ElementsAre("showAdfurikunVideo()"));
}

// While the first video is up, an interstitial and a second video are both refused. The second
// video's refusal is logged as a failed load, yet the listener hears nothing of it.
TEST_F(AdsTest, OneAdAtATimeAndAClosedAdStillReportsItsEnd) {
    allowInterstitials();
    AdsManager* ads = start("en");
    VideoEvents events;
    ads->setAdsVideoListener(&events);
    ads->showVideo();
    eng::log::Capture log;
    ads->showInterstitial(true);
    ads->showVideo();
    frames(1);
    EXPECT_EQ(eng::Overlay::instance().seenChildren().size(), 1u) << "no second ad over the first";
    EXPECT_TRUE(log.contains("AdsManager::onChartboostFailedToLoad Rewarded-Video 10"));
    EXPECT_TRUE(ads->isChartboostVisible());
    // Hiding from code ends the ad like a close: "closed" arrives without a reward. No frame runs
    // before the check, so the list has no "ready" for a following video.
    ads->hideChartboost();
    EXPECT_FALSE(ads->isChartboostVisible());
    EXPECT_FALSE(adOnScreen());
    EXPECT_THAT(events.seen, ElementsAre("ready", "started", "closed"));
    EXPECT_TRUE(log.contains("AdsManager::onChartboostDismiss Rewarded-Video"));
}

}  // namespace
