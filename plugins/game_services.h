// Stand-in for the plugin kit's game-services plugin (leaderboards and
// achievements). On the desktop there is no game service: sign-in succeeds at
// once and reports a connection change, scores and achievements are kept in
// memory and reported back to the listener as a real service would.
//
//   plugin::PluginGameServices::setListener(listener);
//   plugin::PluginGameServices::signIn();
//   plugin::PluginGameServices::submitScore("board", 120);
#pragma once

#include <string>

namespace plugin {

class GameServicesListener {
public:
    virtual ~GameServicesListener() = default;
    virtual void onConnectionStatusChanged(int /*status*/) {}
    virtual void onScoreSubmitted(const std::string& /*leaderboard*/, int /*score*/, bool /*isToday*/,
                                  bool /*isThisWeek*/, bool /*isAllTime*/) {}
    virtual void onMyScore(const std::string& /*leaderboard*/, int /*timeSpan*/, int /*collection*/, long /*score*/) {}
    virtual void onIncrementalAchievementUnlocked(const std::string& /*achievement*/) {}
    virtual void onIncrementalAchievementStep(const std::string& /*achievement*/, int /*step*/) {}
    virtual void onAchievementUnlocked(const std::string& /*achievement*/, bool /*newlyUnlocked*/) {}
};

class PluginGameServices {
public:
    // Connection states reported through onConnectionStatusChanged.
    static constexpr int kDisconnected = 0;
    static constexpr int kConnected = 1;

    static void setListener(GameServicesListener* listener);
    static GameServicesListener* getListener();

    static void signIn();
    static void signOut();
    static bool isSignedIn();
    static std::string getAccountId();
    static std::string getAccountInfo(const std::string& field);

    static void submitScore(const std::string& leaderboard, int score);
    static void retrieveScore(const std::string& leaderboard, int timeSpan, int collection);
    static void unlockAchievement(const std::string& achievement);
    static void incrementAchievement(const std::string& achievement, int steps);
    // An empty name shows the list of every leaderboard.
    static void showLeaderboard(const std::string& leaderboard);
    static void showAchievements();
};

}  // namespace plugin
