// The game context; see game.h. The ad-network and web-view slot set-up of
// init lives in game_ad_setup.cpp.
#include "app/game.h"

#include <algorithm>
#include <cstdlib>

#include "ads/ads_manager.h"
#include "ads/tovik.h"
#include "config/configuration.h"
#include "app/game_ad_setup.h"
#include "engine/app/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"
#include "platform/common_function.h"
#include "platform/localized_string.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

// Holds the one game context and links the game with plugins, ads and saved data. The first
// getInstance builds the object and runs init, which starts the plugins and the promotion login
// before it prepares the ads and loads the game's data. Later calls from the game are passed on to
// the plugins, and what the plugins report goes to the registered listener or is dropped. Timed
// prompts compare the clock with saved times, so their waiting periods outlast a restart.
Game* Game::_instance = nullptr;

namespace {

constexpr int64_t kFacebookDialogInterval = 604799;  // shown when more than this has passed: a week
constexpr int64_t kInterstitialAfterFirstPlay = 300;
constexpr float kInterstitialDelay = 1.0f;
constexpr float kTallRatio = 1.7777778f;
constexpr const char* kFacebookDialogTitle = "Lumivorex Tech.";

}  // namespace

Game* Game::getInstance() {
    if (!_instance) {
        // The pointer is set before init runs, so a getInstance call made during init gets this
        // object and does not build a second one.
        _instance = new Game();
        _instance->init();
    }
    return _instance;
}

void Game::destroyInstance() {
    // The review plugin would otherwise keep calling a deleted listener.
    if (_instance && plugin::PluginReview::getListener() == _instance) plugin::PluginReview::setListener(nullptr);
    delete _instance;
    _instance = nullptr;
}

void Game::setScreenMetrics(eng::Vec2 origin, eng::Size visible, eng::Size frame) {
    SCREEN_CENTER = {origin.x + visible.width / 2, origin.y + visible.height / 2};
    // This is the upper right corner of the visible area, not its extent. With an origin of (0,
    // 88) and 640 x 960 visible it becomes (640, 1048), and the centre is (320, 568).
    SCREEN_SIZE = {origin.x + visible.width, origin.y + visible.height};
    SCREEN_GL_SIZE = {frame.width, frame.height};
}

Game::Game() {
    const eng::Director& director = eng::Director::instance();
    // The sizes are read once, here, so the director must know its view before the first
    // getInstance.
    setScreenMetrics(director.getVisibleOrigin(), director.getVisibleSize(), director.getFrameSize());
    eng::log::info("Game: SCREEN_SIZE %.1f x %.1f, SCREEN_GL_SIZE %.1f x %.1f", SCREEN_SIZE.x, SCREEN_SIZE.y,
                   SCREEN_GL_SIZE.x, SCREEN_GL_SIZE.y);
    // A run given --seed keeps its draws repeatable; otherwise the time seeds them.
    const eng::Application* application = eng::Application::getInstance();
    if (!application || !application->options().seed) eng::Rand48::process().seed(eng::Clock::instance().now());
    // The share callback is static and can outlast an instance, so a new one starts with it unset.
    CommonFunction::getInstance()->setShareCallback(nullptr);
}

void Game::init() {
    if (initialized) return;
    initialized = true;
    plugin::PluginFacebook::init();
    plugin::PluginReview::init();
    // The plugin keeps this pointer until destroyInstance takes it back.
    plugin::PluginReview::setListener(this);
    CommonFunction::getInstance()->initGameShare();
    // The answer comes through a callback, so the steps below must not count on a device number or
    // an ad from it.
    TOVIK::getInstance()->logIn();
    app::setUpAdNetworks(isJapaneseDevice());
    AdsManager::getInstance()->initNativeAdGeneration();
    app::createWebViewAdSlots();
    showFBPromoteDialog();
    loadData();
}

void Game::loadData() {
    gender = DataManager::getInstance()->loadData(keys::gender(), keys::kGenderDefault, true);
    contCount = 0;
    useShippedTables();
    imobileTimer = 0;
}

const char* Game::modeName(int m) {
    switch (m) {
        case Cheat: return "Cheat";
        case Debug: return "Debug";
        case DebugCheat: return "Debug & Cheat";
        case Hint: return "Hint";
        case Release: return "Release";
        // The parameter is a plain int, so values outside the listed modes can arrive and still
        // need a name to log.
        default: return "Unknown";
    }
}

void Game::setMode(GameMode m) {
    mode = m;
    eng::log::info("Game mode set to %s", modeName(m));
}

std::string Game::getLanguage() {
    const eng::Device& device = eng::Device::instance();
    if (device.languageCode() == "ja") return "ja";
    // Chinese needs the region as well: zh with CN gives cn, while zh with TW falls through to en.
    if (device.languageCode() == "zh" && device.region() == "CN") return "cn";
    return "en";
}

bool Game::isJapaneseDevice() { return getLanguage() == "ja"; }

void Game::showFBPromoteDialog() {
    if (isJapaneseDevice()) return;
    std::string message = LocalizedString("MSG_FB", "ERROR");
    std::string cancel = LocalizedString("CANCEL_TEXT", "ERROR");
    std::string ok = LocalizedString("TXT_OK", "ERROR");
    std::string link = LocalizedString("LINK_FB", "ERROR");
    auto* data = DataManager::getInstance();
    int64_t now = eng::Clock::instance().now();
    // With nothing saved the last time reads 0, so the dialog comes up on the first start.
    int last = data->loadData(keys::dialogFbLastTime(), 0, false);
    if (now - last <= kFacebookDialogInterval) return;
    CommonFunction::getInstance()->showDialogAds(kFacebookDialogTitle, message, cancel, ok, link);
    // Saved whether the player accepts or cancels, so either answer buys a week without the
    // dialog.
    data->saveData(keys::dialogFbLastTime(), static_cast<int>(now), false);
}

void Game::review() {
    // Told before the store page opens; it means that the player went to rate, not that a rating
    // was given.
    if (storeReviewListener) storeReviewListener->onRate();
    std::string packageName = CommonFunction::getInstance()->getPackageName();
    const std::string& host = config::Configuration::instance().values().storeHost;
    eng::Device::instance().openUrl("https://" + host + "/store/apps/details?id=" + packageName);
}

// 720 x 1280 gives 1.7777778 and counts as tall; 640 x 1136 gives 1.775 and does not.
bool Game::isTallScreenSize() { return SCREEN_SIZE.y / SCREEN_SIZE.x >= kTallRatio; }

void Game::imobileWithDelate(float dt) {
    auto* data = DataManager::getInstance();
    // The saved flag is the request for an interstitial. Without it the timer stands still, so the
    // delay starts with the first call after the flag is set.
    if (!data->loadData(keys::showImobile(), false, true)) return;
    imobileTimer += dt;
    // The delay must be exceeded: with steps of 0.5 the timer reads 0.5, 1.0 and 1.5, and the
    // third call shows the ad.
    if (imobileTimer <= kInterstitialDelay) return;
    AdsManager::getInstance()->showInterstitial(true);
    imobileTimer = 0;
    // Clearing the flag makes it one interstitial per request; left set, another would follow
    // after each further delay.
    data->saveData(keys::showImobile(), false, true);
}

void Game::checkShow() {
    auto* data = DataManager::getInstance();
    int64_t now = eng::Clock::instance().now();
    // The key depends on gender, so each value has its own first play. With none saved the current
    // time stands in, the difference is 0 and nothing is allowed yet.
    std::string first = data->loadData(keys::firstPlayTime(gender), std::to_string(now), true);
    // After 300 seconds the answer is still no, after 301 it is yes. The flag is only ever set
    // here, not taken back.
    if (now - std::strtol(first.c_str(), nullptr, 10) > kInterstitialAfterFirstPlay)
        data->saveData(keys::canShow(), true, true);
}

// --- plugin-kit facade

void Game::logInFacebook() { plugin::PluginFacebook::login(); }
void Game::logOutFacebook() { plugin::PluginFacebook::logout(); }
bool Game::isLoggedInFacebook() { return plugin::PluginFacebook::isLoggedIn(); }
void Game::showReview(bool force) { plugin::PluginReview::show(force); }
void Game::showSignificantEventReview(bool canPrompt) { plugin::PluginReview::userDidSignificantEvent(canPrompt); }
void Game::signInGameCenter() { plugin::PluginGameServices::signIn(); }
void Game::signOutGameCenter() { plugin::PluginGameServices::signOut(); }
bool Game::isSignedInGameCenter() { return plugin::PluginGameServices::isSignedIn(); }
std::string Game::getGameCenterAccountId() { return plugin::PluginGameServices::getAccountId(); }
std::string Game::getGameCenterAccountInfo(const std::string& field) {
    return plugin::PluginGameServices::getAccountInfo(field);
}
void Game::submitScore(const std::string& leaderboard, int score) {
    plugin::PluginGameServices::submitScore(leaderboard, score);
}
void Game::unlockAchievement(const std::string& achievement) {
    plugin::PluginGameServices::unlockAchievement(achievement);
}
void Game::incrementAchievement(const std::string& achievement, int steps) {
    plugin::PluginGameServices::incrementAchievement(achievement, steps);
}

void Game::retrieveScore(const std::string& leaderboard, int timeSpan, int collection) {
    // A player who is not signed in gets the sign-in instead. The request itself is not kept, so
    // the caller has to ask again afterwards.
    if (!isSignedInGameCenter()) return signInGameCenter();
    plugin::PluginGameServices::retrieveScore(leaderboard, timeSpan, collection);
}

void Game::showLeaderboard(const std::string& leaderboard, bool all) {
    if (!isSignedInGameCenter()) return signInGameCenter();
    // With all set, the given name is ignored and an empty one is passed.
    plugin::PluginGameServices::showLeaderboard(all ? std::string() : leaderboard);
}

void Game::showAchievements() {
    if (!isSignedInGameCenter()) return signInGameCenter();
    plugin::PluginGameServices::showAchievements();
}

void Game::setSocialShareListener(SocialShareListener* p) {
    socialShareListener = p;
    // The bridge takes a plain function without a context pointer, so a static method is
    // registered and finds the listener through _instance. A null listener unregisters it.
    CommonFunction::getInstance()->setShareCallback(p ? &Game::onSocialShareSuccess : nullptr);
}

void Game::onSocialShareSuccess() {
    // Sharing may finish after destroyInstance, which does not unset the callback, so the instance
    // is checked as well as the listener.
    if (_instance && _instance->socialShareListener) _instance->socialShareListener->onSocialShareSuccess();
}

// --- plugin callbacks

void Game::onRate() {
    // The same listener call is made by review, so a listener can hear of a rating by either way.
    if (storeReviewListener) storeReviewListener->onRate();
}

void Game::onConnectionStatusChanged(int status) {
    // Events are relayed at once and not stored: a listener registered later does not learn of
    // earlier ones. The callbacks below follow the same rule.
    if (gameCenterListener) gameCenterListener->onConnectionStatusChanged(status);
}

void Game::onScoreSubmitted(const std::string& leaderboard, int score, bool isToday, bool isThisWeek, bool isAllTime) {
    if (gameCenterListener) gameCenterListener->onScoreSubmitted(leaderboard, score, isToday, isThisWeek, isAllTime);
}

void Game::onMyScore(const std::string& leaderboard, int timeSpan, int collection, long score) {
    if (gameCenterListener) gameCenterListener->onMyScore(leaderboard, timeSpan, collection, score);
}

void Game::onIncrementalAchievementUnlocked(const std::string& achievement) {
    if (gameCenterListener) gameCenterListener->onIncrementalAchievementUnlocked(achievement);
}

void Game::onIncrementalAchievementStep(const std::string& achievement, int step) {
    if (gameCenterListener) gameCenterListener->onIncrementalAchievementStep(achievement, step);
}

void Game::onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) {
    // The flag is passed on without filtering, so the listener has to tell a fresh unlock from a
    // repeated one.
    if (gameCenterListener) gameCenterListener->onAchievementUnlocked(achievement, newlyUnlocked);
}
