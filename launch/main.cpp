// The heartline executable: the game, and its tools as subcommands.
//   heartline [options]            the game (a window, or --headless --script FILE)
//   heartline save ...             the save inspector
//   heartline sim ...              the conversation simulator
//   heartline map ...              the writers' route map
//   heartline play ...             the writers' terminal play-through
//   heartline timeline ...         the writers' timeline of a list
//   heartline validate ...         the writers' content check and lints
//   heartline promo-server ...     the stand-in promotion server
//   heartline --help | --version
#include "launch/game_app.h"

#include "app/identity.h"
#include "conversation/content_library.h"
#include "engine/app/application.h"
#include "engine/app/engine.h"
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
#include "tools/usage.h"
#include "ui/desktop_notices.h"
#include "tools/timeline_tool.h"
#include "tools/validate_tool.h"
#include "ui/fonts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: heartline [options]              the game, in a window\n"
    "       heartline --headless --script FILE [options]   the game without a window, driven by a script\n"
    "       heartline COMMAND --help         a command's own options\n"
    "options:\n"
    "  --headless            no window: the software renderer and a virtual clock (needs --script)\n"
    "  --script FILE         run the script's lines (taps, keys, waits, expectations)\n"
    "  --frame WxH           the phone's screen in pixels, portrait (e.g. 640x960, 768x1024)\n"
    "  --data-dir DIR        the folder of the saves (default: heartline under the XDG data home)\n"
    "  --lang CODE           the device's language (e.g. zh-CN, ja, en)\n"
    "  --clock-start EPOCH   the game clock's start, in epoch seconds\n"
    "  --time-scale N        the clock runs N times faster\n"
    "  --seed N              the random numbers' seed\n"
    "  --config FILE         the deployment values (promotion hosts, ad identifiers, ...)\n"
    "  --open TAG            open what a reminder is about (its tag), in the running game or a new one\n"
    "  --help, -h            this text\n"
    "  --version             the program's version\n"
    "commands:\n"
    "  save                  read and change the saves of a data folder\n"
    "  sim                   simulate a partner's conversation\n"
    "  map                   draw the writers' route map of a conversation\n"
    "  play                  play a conversation in the terminal\n"
    "  promo-server          the stand-in promotion server\n";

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
        java.packageVersion = HEARTLINE_VERSION;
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
        installDesktopNotices();
        eng::ScriptDriver::setSavedValueReader(storage::readableSavedValue);
        return GameApp::applicationDidFinishLaunching();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Until the process ends: the Java side's exit handler still reaches the services.
    static eng::Engine engine;
    registerGameIdentity();
    if (argc > 1 && std::string_view(argv[1]) == "save") return runSaveTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "sim") return runSimTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "map") return runMapTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "play") return runPlayTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "timeline") return runTimelineTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "validate") return runValidateTool(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "promo-server") return promo::runPromoServerTool(argc - 2, argv + 2);
    if (tool_usage::asksForHelp(argc - 1, argv + 1)) return tool_usage::help(kUsage);
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("heartline %s\n", HEARTLINE_VERSION);
        return 0;
    }
    eng::log::debug("main: application init");
    DesktopGameApp app;
    return eng::Application::main(app, argc, argv);
}
