// Desktop stand-in of the game-services plugin; see game_services.h.
#include "plugins/game_services.h"

#include <map>

#include "engine/base/log.h"

namespace plugin {
namespace {

// Kept in memory for this run only. Signing out clears none of it, and the score and achievement
// calls do not look at signedIn.
struct State {
    bool signedIn = false;
    GameServicesListener* listener = nullptr;
    std::map<std::string, int> bestScores;
    std::map<std::string, int> achievementSteps;
    std::map<std::string, bool> unlocked;
};

State& state() {
    static State s;
    return s;
}

constexpr const char* kDesktopAccount = "desktop-player";

}  // namespace

void PluginGameServices::setListener(GameServicesListener* listener) { state().listener = listener; }
GameServicesListener* PluginGameServices::getListener() { return state().listener; }

void PluginGameServices::signIn() {
    // Set before the callback, so isSignedIn agrees with the status the listener receives. A
    // repeated sign-in is reported again.
    state().signedIn = true;
    if (state().listener) state().listener->onConnectionStatusChanged(kConnected);
}

void PluginGameServices::signOut() {
    state().signedIn = false;
    if (state().listener) state().listener->onConnectionStatusChanged(kDisconnected);
}

bool PluginGameServices::isSignedIn() { return state().signedIn; }

std::string PluginGameServices::getAccountId() { return state().signedIn ? kDesktopAccount : ""; }

std::string PluginGameServices::getAccountInfo(const std::string& field) {
    if (!state().signedIn) return "";
    // Both known fields give the same text; any other field gives an empty string.
    return field == "name" || field == "id" ? kDesktopAccount : "";
}

void PluginGameServices::submitScore(const std::string& leaderboard, int score) {
    // Inserts only when the leaderboard has no score yet, so a first score counts as best even if
    // it is 0 or negative. After 120, a 90 or another 120 is not best, and 150 is.
    auto [it, fresh] = state().bestScores.try_emplace(leaderboard, score);
    bool best = fresh || score > it->second;
    if (best) it->second = score;
    // No dates are kept, so the one all-time comparison answers for today, this week and all time
    // alike.
    if (state().listener) state().listener->onScoreSubmitted(leaderboard, score, best, best, best);
}

void PluginGameServices::retrieveScore(const std::string& leaderboard, int timeSpan, int collection) {
    auto it = state().bestScores.find(leaderboard);
    // A leaderboard without a score reports 0, and the lookup does not create an entry. The time
    // span and collection are handed back unchanged and do not filter the score.
    long score = it == state().bestScores.end() ? 0 : it->second;
    if (state().listener) state().listener->onMyScore(leaderboard, timeSpan, collection, score);
}

void PluginGameServices::unlockAchievement(const std::string& achievement) {
    // A new entry starts as false, so the first unlock reports true; later ones still reach the
    // listener, with false.
    bool& done = state().unlocked[achievement];
    bool newly = !done;
    done = true;
    if (state().listener) state().listener->onAchievementUnlocked(achievement, newly);
}

void PluginGameServices::incrementAchievement(const std::string& achievement, int steps) {
    int& total = state().achievementSteps[achievement];
    total += steps;
    // Reports the running total, not the increment: steps of 2 and then 3 report 2 and then 5.
    if (state().listener) state().listener->onIncrementalAchievementStep(achievement, total);
}

void PluginGameServices::showLeaderboard(const std::string& leaderboard) {
    eng::log::info("PluginGameServices: showing %s", leaderboard.empty() ? "every leaderboard" : leaderboard.c_str());
}

void PluginGameServices::showAchievements() { eng::log::info("PluginGameServices: showing achievements"); }

}  // namespace plugin
