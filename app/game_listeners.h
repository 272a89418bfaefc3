// The listener interfaces a screen may implement to hear about the store
// review, the game services and a completed share. Nothing implements them
// today; Game keeps one optional pointer of each kind.
//
//   class MyScreen : public StoreReviewListener { void onRate() override; };
//   Game::getInstance()->setStoreReviewListener(&screen);
#pragma once

#include <string>

class StoreReviewListener {
public:
    virtual ~StoreReviewListener() = default;
    virtual void onRate() = 0;
};

class GameCenterListener {
public:
    virtual ~GameCenterListener() = default;
    virtual void onConnectionStatusChanged(int status) = 0;
    virtual void onScoreSubmitted(const std::string& leaderboard, int score, bool isToday, bool isThisWeek,
                                  bool isAllTime) = 0;
    virtual void onMyScore(const std::string& leaderboard, int timeSpan, int collection, long score) = 0;
    virtual void onIncrementalAchievementUnlocked(const std::string& achievement) = 0;
    virtual void onIncrementalAchievementStep(const std::string& achievement, int step) = 0;
    virtual void onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) = 0;
};

class SocialShareListener {
public:
    virtual ~SocialShareListener() = default;
    virtual void onSocialShareSuccess() = 0;
};
