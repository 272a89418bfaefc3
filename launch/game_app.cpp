// The application delegate; see game_app.h.
#include "launch/game_app.h"

#include <algorithm>
#include <limits>

#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "app/game.h"
#include "app/reminders.h"
#include "launch/splash_scene.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/services/file_utils.h"
#include "platform/audio_manager.h"
#include "platform/common_function.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Drives the game through its life cycle. Launch loads the configuration, picks the resolution
// policy from the frame's shape, sets the mode, starts the splash and resets two saved flags.
// Going to the background and coming back are mirror images for animation, ads, audio and the AID
// loading. The return also keeps a saved counter, and every step of that count goes through
// DataManager, so it survives a restart.
constexpr float kTabletRatio = 1.5f;
constexpr const char* kBannerRule = "***********************************************************************";

// Without a running application the file name is empty, and loadAtStart still gets the writable
// path.
void loadConfiguration() {
    const eng::Application* application = eng::Application::getInstance();
    const std::string file = application ? application->options().config : std::string();
    config::Configuration::instance().loadAtStart(file, eng::FileUtils::instance().writablePath());
}

void finishLaunchBehindSplash() {
    Game::getInstance()->setMode(Game::Release);
    eng::Director::instance().setDisplayStats(Game::getInstance()->isDebugMode());
    CommonFunction::getInstance()->startAIDLoading();
}

}  // namespace

// The ratio is height over width, compared strictly. A 768 x 1024 frame gives 1.33 and fixed
// height; 640 x 960 gives exactly 1.5 and counts as a phone, with fixed width.
eng::ResolutionPolicy GameApp::policyForFrame(eng::Size frame) {
    return frame.height / frame.width < kTabletRatio ? eng::ResolutionPolicy::FixedHeight
                                                     : eng::ResolutionPolicy::FixedWidth;
}

void GameApp::addSearchPaths() {
    auto& files = eng::FileUtils::instance();
    files.addSearchPath("content");
    files.addSearchPath("artworks");
}

// The engine's renderers always draw 8-bit RGBA and need no depth or stencil
// buffer, so kContextAttributes has nothing to be passed to.
void GameApp::initContextAttributes() {}

bool GameApp::applicationDidFinishLaunching() {
    // Desktop set-up: the deployment values, and the folder the package's
    // data files (the localisation files among them) are copied to. The
    // engine has already made the view at the --frame size.
    loadConfiguration();
    addSearchPaths();

    auto& director = eng::Director::instance();
    const eng::ResolutionPolicy policy = policyForFrame(director.getFrameSize());
    if (policy == eng::ResolutionPolicy::FixedHeight)
        eng::log::info("GameApp: tablet mode, fixed-height resolution policy");
    else
        eng::log::info("GameApp: phone mode, fixed-width resolution policy");
    director.setDesignResolutionSize(Game::kDesignSize.width, Game::kDesignSize.height, policy);

    eng::log::info("%s", kBannerRule);
    eng::log::info("******************** REMEMBER TO SET THE GAME MODE ********************");
    eng::log::info("%s", kBannerRule);
    // The splash needs only the screen's metrics. The game context calls the
    // Java side, whose VM may still be starting (on the desktop, beside the
    // launch and on the same core): it is built once the splash is on screen.
    Game::setScreenMetrics(director.getVisibleOrigin(), director.getVisibleSize(), director.getFrameSize());
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(SplashScene::scene());
    // A task run after the draw would still come before the frame is shown:
    // the next frame runs it.
    director.runAfterNextDraw([] { eng::MainThreadQueue::instance().post([] { finishLaunchBehindSplash(); }); });

    auto* data = DataManager::getInstance();
    if (!data->loadData(keys::canShow(), false, true)) data->saveData(keys::canShow(), true, true);
    if (data->loadData(keys::videoNotShow(), false, true)) data->saveData(keys::videoNotShow(), false, true);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    AdsManager::getInstance()->pause();
    AudioManager::getInstance()->pauseAll(true);
    CommonFunction::getInstance()->stopAIDLoading();
    scheduleReminders();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    AdsManager::getInstance()->resume();
    AudioManager::getInstance()->resumeAll(false);
    CommonFunction::getInstance()->startAIDLoading();
    Game::getInstance()->showFBPromoteDialog();

    auto* data = DataManager::getInstance();
    // Returns are not counted while the first-time flag is set, nor while the video flag below is.
    if (data->loadData(keys::isFirstTime(), keys::kIsFirstTimeDefault, true)) return;
    if (data->loadData(keys::videoNotShow(), false, true)) return;
    // A tampered count stops at the largest int instead of overflowing.
    const int andCount = data->loadData(keys::andCount(), keys::kAndCountBeforeIncrement, true);
    // Capping at one below the maximum before adding keeps the sum in range: 2147483647 becomes
    // 2147483646, then 2147483647 again.
    data->saveData(keys::andCount(), std::min(andCount, std::numeric_limits<int>::max() - 1) + 1, true);
    // The count is read back after saving. From 0, the first return saves 1 and stops here; the
    // second saves 2 and goes on.
    if (data->loadData(keys::andCount(), keys::kAndCountCompared, true) < 2) return;
    // With a zero here the count is not reset, so it stays at 2 or more and each later return
    // comes straight back to this test.
    if (data->loadData(keys::showNendCount(), 0, true) == 0) return;
    data->saveData(keys::showImobile(), true, true);
    // Starting again from 0 means two more counted returns before the next request.
    data->saveData(keys::andCount(), 0, true);
}
