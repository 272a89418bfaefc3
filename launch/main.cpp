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
#include "desktop/desktop_game_app.h"
#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/texture.h"
#include "engine/services/http_client.h"
#include "engine/widgets/font_library.h"
#include "launch/splash_scene.h"
#include "screens/home/sibling_app.h"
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

// While the Java side's VM starts: the content check, which stops a broken
// build at start rather than mid-conversation (each problem is logged with its
// file and field), and the splash picture, so that the game's first Java call
// need not wait for it. The splash shows no text and asks nothing of the
// network: the text face and the HTTP library (a third of the launch) come
// once it is on screen, before the launch behind it.
bool prepareGameWhileJavaStarts() {
    GameApp::addSearchPaths();
    if (!loadGameContent().empty()) return false;
    eng::TextureCache::instance().addImage(SplashScene::kPicture);
    eng::Director::instance().runAfterNextDraw([] {
        eng::MainThreadQueue::instance().post([] {
            eng::FontLibrary::instance().font(fonts::kRegular, kFirstTextSize);
            eng::HttpClient::instance();
        });
    });
    installDesktopNotices();
    return true;
}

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
    GameApp game;
    DesktopGameApp app(game, {HEARTLINE_VERSION, {kSiblingAppScheme}, prepareGameWhileJavaStarts});
    return eng::Application::main(app, argc, argv);
}
