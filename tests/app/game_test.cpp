// The game context: screen metrics, modes, language, the weekly social
// dialog, the delayed interstitial and the interstitial permission.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app_fixture.h"
#include "engine/base/log.h"
#include "platform/common_function.h"
#include "plugins/store_review.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Checks the Game object against the saved data, the device language, the virtual clock and the
// plugin listeners. Game is one object for the whole process, so fields, listeners and static
// screen metrics outlive a test, whereas the store is new for each one. Tests therefore set the
// fields they rely on, call one method, and read the result from Game or from the store.
// Time-based cases save a moment relative to kNow, and TearDown undoes the listeners and metrics
// before the base fixture cleans up.
class GameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        game = Game::getInstance();
        data = DataManager::getInstance();
    }
    void TearDown() override {
        // The listeners are locals of the test bodies and are already destroyed here, so Game must
        // let go of its pointers before another test runs.
        game->setStoreReviewListener(nullptr);
        game->setSocialShareListener(nullptr);
        // The metrics are static, so a tall or shifted screen would carry over into later tests.
        Game::setScreenMetrics({0, 0}, {640, 960}, {640, 960});
        AppTest::TearDown();
    }
    // Tells a missing key from one saved with its default value, which loadData cannot do.
    bool has(std::string_view key) { return store().has(key); }

    Game* game = nullptr;
    DataManager* data = nullptr;
};

TEST_F(GameTest, ScreenMetricsAreTheCornerAndCentreOfTheVisibleArea) {
    // The corner is origin plus size, 10 + 640 = 650 and 20 + 1000 = 1020; the centre is origin
    // plus half the size, 10 + 320 = 330 and 20 + 500 = 520.
    Game::setScreenMetrics({10, 20}, {640, 1000}, {1080, 1688});
    // The base size stays at 640 x 960 although the visible area is 1000 tall.
    EXPECT_EQ(Game::SCREEN_BASE_SIZE, eng::Vec2(640, 960));
    EXPECT_EQ(Game::SCREEN_SIZE, eng::Vec2(650, 1020));
    EXPECT_EQ(Game::SCREEN_CENTER, eng::Vec2(330, 520));
    EXPECT_EQ(Game::SCREEN_GL_SIZE, eng::Vec2(1080, 1688));
}

TEST_F(GameTest, TallScreensAreAtLeastSixteenByNine) {
    struct Case {
        float w, h;
        bool tall;
    };
    // 640 x 16 / 9 = 1137.8, so a height of 1136 falls just short and 1138 is just enough.
    const Case cases[] = {{640, 1136, false}, {640, 1138, true}, {640, 960, false}, {640, 1386, true}};
    for (const Case& c : cases) {
        Game::setScreenMetrics({0, 0}, {c.w, c.h}, {c.w, c.h});
        EXPECT_EQ(Game::isTallScreenSize(), c.tall) << c.w << " x " << c.h;
    }
}

TEST_F(GameTest, ModesAreLoggedByNameAndDriveTheModeTests) {
    struct Case {
        int mode;
        const char* name;
        bool debug, cheat, hint;
    };
    // Mode 7 has no name of its own: it is logged as Unknown and turns none of the three tests on.
    const Case cases[] = {
        {0, "Cheat", false, true, false}, {1, "Debug", true, false, false},    {2, "Debug & Cheat", true, true, false},
        {3, "Hint", false, false, true},  {4, "Release", false, false, false}, {7, "Unknown", false, false, false},
    };
    for (const Case& c : cases) {
        // The capture has to exist before setMode, because the message is logged during that call.
        eng::log::Capture log;
        game->setMode(static_cast<Game::GameMode>(c.mode));
        EXPECT_TRUE(log.contains(std::string("Game mode set to ") + c.name)) << c.mode;
        EXPECT_EQ(game->isDebugMode(), c.debug) << c.mode;
        EXPECT_EQ(game->isCheatMode(), c.cheat) << c.mode;
        EXPECT_EQ(game->isHintMode(), c.hint) << c.mode;
    }
}

TEST_F(GameTest, LanguageIsJapaneseSimplifiedChineseOrEnglish) {
    struct Case {
        const char* device;
        const char* code;
    };
    // Either separator and a trailing encoding are accepted, but Chinese needs the CN region:
    // zh-TW and a bare zh fall back to English.
    const Case cases[] = {{"ja", "ja"},    {"ja_JP.UTF-8", "ja"}, {"zh-CN", "cn"}, {"zh_CN.UTF-8", "cn"},
                          {"zh-TW", "en"}, {"zh", "en"},          {"fr", "en"},    {"en-US", "en"}};
    for (const Case& c : cases) {
        eng::Device::instance().setLanguage(c.device);
        EXPECT_EQ(Game::getLanguage(), c.code) << c.device;
    }
}

TEST_F(GameTest, TheSocialDialogShowsOnceAWeekAndNeverInJapanese) {
    struct Case {
        const char* language;
        std::optional<int64_t> lastShownAgo;  // nullopt: never shown
        bool shows;
    };
    // 604800 s is 7 x 24 x 3600, exactly one week, and is already enough; one second less is not.
    const Case cases[] = {
        {"en", std::nullopt, true}, {"en", 604799, false},       {"en", 604800, true},
        {"zh-CN", 604800, true},    {"ja", std::nullopt, false}, {"ja", 604800, false},
    };
    for (const Case& c : cases) {
        store().clear();
        eng::Device::instance().setLanguage(c.language);
        resetLocalizedStrings();
        // The stamp is saved as an int; kNow is below 2147483647, so the cast keeps its value.
        if (c.lastShownAgo) data->saveData(keys::dialogFbLastTime(), static_cast<int>(kNow - *c.lastShownAgo), false);
        // A missing stamp also reads as 0, so comparing values alone would miss a 0 written by
        // mistake; the presence of the key is compared as well.
        const bool hadStamp = has(keys::dialogFbLastTime());
        const int before = data->loadData(keys::dialogFbLastTime(), 0, false);

        game->showFBPromoteDialog();

        const int after = data->loadData(keys::dialogFbLastTime(), 0, false);
        if (c.shows) {
            // The new stamp is the evidence that the dialog was shown; the dialog itself is not
            // inspected.
            EXPECT_EQ(after, kNow) << c.language;
        } else {
            EXPECT_EQ(after, before) << c.language;
            EXPECT_EQ(has(keys::dialogFbLastTime()), hadStamp) << c.language;
        }
    }
}

TEST_F(GameTest, TheDelayedInterstitialFiresOnceAfterMoreThanASecond) {
    // The timer is a field of the shared Game object and may hold time left by an earlier test.
    game->imobileTimer = 0;
    game->imobileWithDelate(0.6f);
    EXPECT_EQ(game->imobileTimer, 0.0f) << "nothing pending: the timer does not run";

    data->saveData(keys::showImobile(), true, true);
    game->imobileWithDelate(0.6f);
    EXPECT_FLOAT_EQ(game->imobileTimer, 0.6f);
    EXPECT_TRUE(data->loadData(keys::showImobile(), false, true));
    // 0.6 + 0.6 = 1.2 passes one second: the call clears the request and sets the timer back to 0.
    game->imobileWithDelate(0.6f);
    EXPECT_EQ(game->imobileTimer, 0.0f);
    EXPECT_FALSE(data->loadData(keys::showImobile(), false, true));
    // The request is gone, so a further 0.6 s is not added up.
    game->imobileWithDelate(0.6f);
    EXPECT_EQ(game->imobileTimer, 0.0f);

    data->saveData(keys::showImobile(), true, true);
    // Starts again from a timer of 0, so this single step lands exactly on the limit.
    game->imobileWithDelate(1.0f);
    EXPECT_TRUE(data->loadData(keys::showImobile(), false, true)) << "exactly 1 s is not more than 1 s";
}

TEST_F(GameTest, CheckShowArmsInterstitialsFiveMinutesAfterTheFirstPlay) {
    struct Case {
        std::optional<std::string> firstPlay;
        bool arms;
    };
    // The comparison is strict: 300 s after the first play does not arm, 301 s does. Without a
    // saved first play nothing is armed, however late it is.
    const Case cases[] = {
        {std::nullopt, false},
        {std::to_string(kNow - 300), false},
        {std::to_string(kNow - 301), true},
        {"not a number", true},  // reads as 0: long ago
    };
    for (const Case& c : cases) {
        store().clear();
        game->gender = "F";
        if (c.firstPlay) data->saveData(keys::firstPlayTime("F"), *c.firstPlay, true);
        game->checkShow();
        // When nothing is armed the key must be absent, not merely false.
        EXPECT_EQ(has(keys::canShow()), c.arms) << c.firstPlay.value_or("(none)");
        if (c.arms) {
            EXPECT_TRUE(data->loadData(keys::canShow(), false, true));
        }
    }
    // gender is still F from the loop, so the M time of 1000 s ago must not be looked at even
    // though it is old enough.
    store().clear();
    data->saveData(keys::firstPlayTime("M"), std::to_string(kNow - 1000), true);
    game->checkShow();
    EXPECT_FALSE(has(keys::canShow())) << "only the current gender's first play counts";
}

TEST_F(GameTest, LoadDataReadsTheGenderAndResetsTheTables) {
    // Spoils the fields first, so that the later checks prove loadData rewrote them.
    game->contCount = 4;
    game->appearOrder[0] = 9;
    game->imobileTimer = 0.5f;
    game->loadData();
    // The fresh store holds no gender, and M is the default.
    EXPECT_EQ(game->gender, "M");
    data->saveData(keys::gender(), std::string("F"), true);
    game->loadData();
    EXPECT_EQ(game->gender, "F");
    EXPECT_EQ(game->contCount, 0);
    EXPECT_EQ(game->imobileTimer, 0.0f);
    // The loop indexes both arrays up to kPartnerCount, so they must have at least that many
    // entries; a new partner needs a value in each.
    const int order[] = {0, 2, 9, 3, 8, 7, 4, 5, 6, 1};
    const int times[] = {0, 180, 240, 1800, 1800, 1800, 7200, 7200, 7200, 0};
    for (int i = 0; i < Game::kPartnerCount; ++i) {
        EXPECT_EQ(game->appearOrder[i], order[i]);
        EXPECT_EQ(game->appearTime[i], times[i]);
    }
}

struct RateCounter : StoreReviewListener {
    int rates = 0;
    void onRate() override { ++rates; }
};

struct ShareCounter : SocialShareListener {
    int shares = 0;
    void onSocialShareSuccess() override { ++shares; }
};

TEST_F(GameTest, ReviewAndTheRatePromptReachTheStoreReviewListener) {
    RateCounter counter;
    // The counter is not registered yet: this call must do no harm and must not be counted, which
    // the total of 1 after the second call confirms.
    game->review();
    game->setStoreReviewListener(&counter);
    game->review();
    EXPECT_EQ(counter.rates, 1);
    // The prompt's answer reaches the same listener as review(): Rate raises the count from 1 to
    // 2, and Decline leaves it at 2.
    plugin::PluginReview::deliver(plugin::PluginReview::Choice::Rate);
    EXPECT_EQ(counter.rates, 2);
    plugin::PluginReview::deliver(plugin::PluginReview::Choice::Decline);
    EXPECT_EQ(counter.rates, 2);
}

TEST_F(GameTest, TheShareListenerRegistersTheBridgesCallback) {
    ShareCounter counter;
    game->setSocialShareListener(&counter);
    // Takes the callback from the bridge instead of calling Game, so the registration itself is
    // tested.
    CommonFunction::VoidCallback callback = CommonFunction::getInstance()->shareCallback;
    ASSERT_NE(callback, nullptr);
    callback();
    EXPECT_EQ(counter.shares, 1);
    game->setSocialShareListener(nullptr);
    EXPECT_EQ(CommonFunction::getInstance()->shareCallback, nullptr);
    // With the listener removed, a late success must neither crash nor reach the old counter.
    Game::onSocialShareSuccess();
    EXPECT_EQ(counter.shares, 1);
}

TEST_F(GameTest, LeaderboardsAndAchievementsAskForSignInFirst) {
    // The sign-in state belongs to the shared Game object, so it is cleared before each of the two
    // calls; the first call leaves the player signed in.
    game->signOutGameCenter();
    game->showLeaderboard("board", false);
    EXPECT_TRUE(game->isSignedInGameCenter()) << "not signed in: the call signs in instead";
    game->signOutGameCenter();
    game->showAchievements();
    EXPECT_TRUE(game->isSignedInGameCenter());
}

}  // namespace
