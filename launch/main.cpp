// The heartline executable: the game, and its tools as subcommands.
//   heartline [options]            the game (a window, or --headless --script FILE)
//   heartline save ...             the save inspector
//   heartline sim ...              the conversation simulator
//   heartline map ...              the writers' route map
//   heartline play ...             the writers' terminal play-through
//   heartline timeline ...         the writers' timeline of a list
//   heartline validate ...         the writers' content check and lints
//   heartline promo-server ...     the stand-in promotion server
#include "launch/game_app.h"

#include "app/identity.h"
#include "conversation/content_library.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/driver/script_driver.h"
#include "engine/scene/texture.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/widgets/font_library.h"
#include "launch/splash_scene.h"
#include "platform/jni_desktop.h"
#include "plugins/review_desktop_controls.h"
#include "screens/home/sibling_app.h"
#include "storage/readable_value.h"
#include "tools/map_tool.h"
#include "tools/play_tool.h"
#include "tools/promo_server.h"
#include "tools/save_tool.h"
#include "tools/sim_tool.h"
#include "tools/timeline_tool.h"
#include "tools/validate_tool.h"
#include "ui/fonts.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

// The size of the first texts drawn (the ad views' captions).
constexpr float kFirstTextSize = 24;

// The maker's sibling app, which the other tab's banner opens when it is
// installed: on the desktop only the app schemes registered here are opened.
// Its stand-in is installed (scripts/sibling-app) into the game's own data
// folder, which the Java side reads for isAppInstalled; the opener is pointed
// at the same folder, so that xdg-open finds the app there too.
void registerSiblingApps(const std::string& dataDir) {
    eng::Device& device = eng::Device::instance();
    device.registerAppScheme(kSiblingAppScheme);
    std::error_code error;
    std::string own = std::filesystem::absolute(dataDir, error).string();
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    device.setOpenCommand(
        {"env", "XDG_DATA_DIRS=" + own + ":" + (dirs && *dirs ? dirs : "/usr/local/share:/usr/share"), "xdg-open"});
}

// The desktop's platform set-up around the game's own launch: the Java side
// that the phone would have, and the content check that stops a broken build
// at start rather than mid-conversation.
class DesktopGameApp : public GameApp {
public:
    bool applicationDidFinishLaunching() override {
        const eng::Application* app = eng::Application::getInstance();
        jni::DesktopJavaSettings java;
        java.writableDir = eng::FileUtils::instance().writablePath();
        if (app->options().frame) {
            java.frameWidth = static_cast<int>(app->options().frame->width);
            java.frameHeight = static_cast<int>(app->options().frame->height);
        }
        java.timeScale = app->options().timeScale;
        java.openExternally = !app->isHeadless();
        registerSiblingApps(java.writableDir);
        // The VM starts beside the first frames; the Java calls made before it is up wait for it.
        jni::startDesktopJavaSideInBackground(java);

        // Each problem is logged with its file and field.
        eng::FileUtils::instance().addSearchPath("content");
        if (!loadGameContent().empty()) return false;
        // The splash picture is decoded, the text face opened and the HTTP
        // library loaded while the VM starts, not after the game's first Java
        // call has waited for it.
        eng::FileUtils::instance().addSearchPath("artworks");
        eng::TextureCache::instance().addImage(SplashScene::kPicture);
        eng::FontLibrary::instance().font(fonts::kRegular, kFirstTextSize);
        eng::HttpClient::instance();
        plugin::installReviewDesktopControls();
        eng::ScriptDriver::setSavedValueReader(storage::readableSavedValue);
        return GameApp::applicationDidFinishLaunching();
    }
};

}  // namespace

int main(int argc, char** argv) {
    registerGameIdentity();
    if (argc > 1 && std::string_view(argv[1]) == "save") return runSaveTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "sim") return runSimTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "map") return runMapTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "play") return runPlayTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "timeline") return runTimelineTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "validate") return runValidateTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "promo-server") return promo::runPromoServerTool(argc - 2, argv + 2);
    eng::log::debug("main: application init");
    DesktopGameApp app;
    return eng::Application::main(app, argc, argv);
}
