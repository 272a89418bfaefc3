// The desktop's set-up around the game's launch; see desktop_game_app.h.
#include "desktop/desktop_game_app.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "desktop/jni_desktop.h"
#include "desktop/review_desktop_controls.h"
#include "engine/driver/script_driver.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "storage/readable_value.h"

namespace {

// On the desktop only the app schemes registered here are opened. A sibling
// app's stand-in is installed (scripts/sibling-app) into the game's own data
// folder, which the Java side reads for isAppInstalled; the opener is pointed
// at the same folder, so that xdg-open finds the app there too.
void registerSiblingApps(const std::vector<std::string>& schemes, const std::string& dataDir) {
    eng::Device& device = eng::Device::instance();
    for (const std::string& scheme : schemes) device.registerAppScheme(scheme);
    std::error_code error;
    std::string own = std::filesystem::absolute(dataDir, error).string();
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    device.setOpenCommand(
        {"env", "XDG_DATA_DIRS=" + own + ":" + (dirs && *dirs ? dirs : "/usr/local/share:/usr/share"), "xdg-open"});
}

}  // namespace

DesktopGameApp::DesktopGameApp(eng::ApplicationDelegate& game, Settings settings)
    : game_(game), settings_(std::move(settings)) {}

bool DesktopGameApp::applicationDidFinishLaunching() {
    const eng::Application* app = eng::Application::getInstance();
    jni::DesktopJavaSettings java;
    java.writableDir = eng::FileUtils::instance().writablePath();
    java.packageVersion = settings_.packageVersion;
    if (app->options().frame) {
        java.frameWidth = static_cast<int>(app->options().frame->width);
        java.frameHeight = static_cast<int>(app->options().frame->height);
    }
    java.timeScale = app->options().timeScale;
    java.openExternally = !app->isHeadless();
    registerSiblingApps(settings_.siblingAppSchemes, java.writableDir);
    // The VM starts beside the first frames; the Java calls made before it is up wait for it.
    jni::startDesktopJavaSideInBackground(java);

    if (settings_.whileJavaStarts && !settings_.whileJavaStarts()) return false;
    plugin::installReviewDesktopControls();
    eng::ScriptDriver::setSavedValueReader(storage::readableSavedValue);
    return game_.applicationDidFinishLaunching();
}
