// Game: the process-wide context every screen reaches through
// Game::getInstance(). It holds the screen metrics layouts are computed from,
// the game mode, the player's gender code, the tables of when and in which
// order the ten partners appear, and the delayed-interstitial timer. Its first
// use sets up the platform (social plugins, promotion login, ad networks, the
// web-view ad slots) and loads the gender, so it must come after the design
// resolution is set (GameApp's launch does that).
//
//   Game* game = Game::getInstance();
//   int character = game->appearOrder[slot];
//   float right = Game::SCREEN_SIZE.x;
#pragma once

#include <string>

#include "app/game_listeners.h"
#include "conversation/conversation_context.h"
#include "engine/base/geometry.h"
#include "plugins/facebook.h"
#include "plugins/game_services.h"
#include "plugins/store_review.h"
#include "ui/screen_metrics.h"

class Game : public ConversationContext,
             public ScreenMetrics,
             public plugin::FacebookListener,
             public plugin::ReviewListener,
             public plugin::GameServicesListener {
public:
    enum GameMode : int { Cheat = 0, Debug = 1, DebugCheat = 2, Hint = 3, Release = 4 };

    // Screen metrics in design units (ScreenMetrics), set when the context is built.

    static Game* getInstance();
    static void destroyInstance();

    void init();
    void loadData();

    void setMode(GameMode m);
    GameMode getMode() const { return mode; }
    bool isDebugMode() const { return mode == Debug || mode == DebugCheat; }
    bool isCheatMode() const { return mode == Cheat || mode == DebugCheat; }
    bool isHintMode() const { return mode == Hint; }
    static const char* modeName(int m);

    // "ja", "cn" (simplified Chinese, region CN) or "en".
    static std::string getLanguage();
    static bool isJapaneseDevice();

    void showFBPromoteDialog();
    void review();
    static bool isTallScreenSize();
    void imobileWithDelate(float dt);
    void checkShow();

    // Plugin-kit facade.
    void logInFacebook();
    void logOutFacebook();
    bool isLoggedInFacebook();
    void showReview(bool force);
    void showSignificantEventReview(bool canPrompt);
    void signInGameCenter();
    void signOutGameCenter();
    bool isSignedInGameCenter();
    std::string getGameCenterAccountId();
    std::string getGameCenterAccountInfo(const std::string& field);
    void submitScore(const std::string& leaderboard, int score);
    void unlockAchievement(const std::string& achievement);
    void incrementAchievement(const std::string& achievement, int steps);
    void retrieveScore(const std::string& leaderboard, int timeSpan, int collection);
    void showLeaderboard(const std::string& leaderboard, bool all);
    void showAchievements();

    void setStoreReviewListener(StoreReviewListener* p) { storeReviewListener = p; }
    void setGameCenterListener(GameCenterListener* p) { gameCenterListener = p; }
    void setSocialShareListener(SocialShareListener* p);
    static void onSocialShareSuccess();

    // Store-review plugin callbacks.
    void onRate() override;

    // Game-service plugin callbacks, forwarded to gameCenterListener.
    void onConnectionStatusChanged(int status) override;
    void onScoreSubmitted(const std::string& leaderboard, int score, bool isToday, bool isThisWeek,
                          bool isAllTime) override;
    void onMyScore(const std::string& leaderboard, int timeSpan, int collection, long score) override;
    void onIncrementalAchievementUnlocked(const std::string& achievement) override;
    void onIncrementalAchievementStep(const std::string& achievement, int step) override;
    void onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) override;

    // Screen metrics from the visible area and the view's frame size.
    static void setScreenMetrics(eng::Vec2 visibleOrigin, eng::Size visibleSize, eng::Size frameSize);

    float imobileTimer = 0;
    bool initialized = false;
    GameMode mode = static_cast<GameMode>(5);
    StoreReviewListener* storeReviewListener = nullptr;
    GameCenterListener* gameCenterListener = nullptr;
    SocialShareListener* socialShareListener = nullptr;

private:
    Game();
    static Game* _instance;
};
