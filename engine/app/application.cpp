// Application: see application.h.
#include "engine/app/application.h"
#include "engine/app/game_time_record.h"

#include "engine/backend/backend.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/random.h"
#include "engine/driver/script_driver.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/services/atomic_file.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/web_view_picture.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>

#include <malloc.h>
#include <unistd.h>

namespace eng {

// run() goes through set-up, launch, script parsing and the frame loop, then through the same
// closing steps even if one of these failed; exitCode_ carries the result out. Each pass of the
// loop polls the backend, lets the script driver act and then, when a frame is due, updates, draws
// and presents it. The window and the script report background changes through the same two
// methods, so the delegate, the settings and the game time record are handled alike for both.
Application* Application::current_ = nullptr;

int Application::main(ApplicationDelegate& delegate, int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return main(delegate, args);
}

namespace {

// Pictures are large blocks, allocated and freed as screens come and go.
// glibc raises its threshold for mapping a block on its own to the size of
// each such block freed, and then carves the next pictures out of the heap,
// whose freed space stays with the process: the peak grows by a screen or
// two of pictures. A fixed threshold (at glibc's first one) maps every
// picture on its own and gives its memory back when it is freed. Whoever
// sets the threshold in the environment keeps it.
void keepPicturesOutOfTheHeap() {
#ifdef __GLIBC__
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") || (tunables && std::strstr(tunables, "mmap_threshold"))) return;
    constexpr int kMapOnItsOwnBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapOnItsOwnBytes);
#endif
}

}  // namespace

int Application::main(ApplicationDelegate& delegate, const std::vector<std::string>& args) {
    keepPicturesOutOfTheHeap();
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", programName_.c_str(), error.c_str());
        return 2;
    }
    Application app(delegate, *options);
    return app.run();
}

Application::Application(ApplicationDelegate& delegate, Options options)
    : delegate_(delegate), options_(std::move(options)) {}

Application::~Application() {
    if (current_ == this) current_ = nullptr;
}

std::string Application::executableDir() {
    std::error_code ec;
    // The link names the running executable whatever the working directory is. If it cannot be
    // read, the current directory stands in; the error_code forms report a failure without
    // throwing.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string Application::resourceDir() {
    const std::filesystem::path exe = executableDir();
    std::error_code ec;
    const std::filesystem::path installed = exe.parent_path() / "share" / "heartline";
    if (exe.filename() == "bin" && std::filesystem::is_directory(installed / "artworks", ec)) return installed.string();
    return exe.string();
}

std::string Application::gameTimePath() const {
    return FileUtils::instance().writablePath() + game_time_record::kFileName;
}

bool Application::setUp() {
    MainThreadQueue::instance().markMainThread();
    auto& files = FileUtils::instance();
    files.setResourceRoot(resourceDir());
    if (!options_.dataDir.empty()) files.setWritablePath(options_.dataDir);
    if (!options_.lang.empty())
        Device::instance().setLanguage(options_.lang);
    else
        Device::instance().setLanguageFromEnvironment();

    Device::instance().setOpensExternally(!options_.headless);

    int64_t start = game_time_record::startTime(gameTimePath(), options_, static_cast<int64_t>(std::time(nullptr)));
    if (options_.headless)
        Clock::instance().useVirtualTime(start);
    else
        Clock::instance().useRealTime(start, options_.timeScale);
    Rand48::process().seed(options_.seed.value_or(static_cast<int64_t>(std::time(nullptr))));

    if (!options_.script.empty()) {
        auto text = files.readLocalFile(options_.script);
        if (!text) {
            std::fprintf(stderr, "%s: cannot read the script %s\n", programName_.c_str(), options_.script.c_str());
            exitCode_ = 2;
            return false;
        }
        scriptText_ = std::move(*text);
    }

    // A game listening on the folder holds it: asked at once, it answers before the store's lock wait would end.
    if (!options_.headless && handedToRunningGame()) return false;
    SettingsStore::instance().open(files.writablePath() + std::string(SettingsStore::kDefaultFileName));
    if (!ownsDataFolder()) return false;
    // The game time of a run killed while recording it; the store has done the same for the save.
    atomic_file::removeLeftovers(gameTimePath());
    delegate_.initContextAttributes();
    Size frame = options_.frame.value_or(defaultFrame(options_.headless));
    backend_ = options_.headless ? createHeadlessBackend(frame) : createWindowBackend(frame, windowTitle_);
    if (!backend_) {
        exitCode_ = 1;
        return false;
    }
    Director& director = Director::instance();
    director.setRenderer(&backend_->renderer());
    director.setFrameSize(backend_->frameSize());
    return true;
}

bool Application::handedToRunningGame() {
    const InstanceRequest request{options_.open.empty() ? InstanceRequest::Raise : InstanceRequest::Open,
                                  options_.open};
    const std::string folder = FileUtils::instance().writablePath();
    if (!InstanceChannel::send(folder, request)) return false;
    std::fprintf(stderr, "%s: the game on %s is already running; it was brought to the front\n", programName_.c_str(),
                 folder.c_str());
    exitCode_ = 2;
    return true;
}

bool Application::ownsDataFolder() {
    const SettingsStore& store = SettingsStore::instance();
    const std::string holder = store.lockHolder();
    const std::string folder = FileUtils::instance().writablePath();
    if (!store.lockError().empty()) {
        // No lock, no writing: a game that cannot lock its folder would lose everything played.
        exitCode_ = 2;
        std::fprintf(stderr, "%s: %s; not starting the game on %s\n", programName_.c_str(), store.lockError().c_str(),
                     folder.c_str());
        if (!options_.headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, windowTitle_.c_str(),
                                     ("The game cannot lock its data folder:\n" + store.lockError()).c_str(), nullptr);
        return false;
    }
    if (holder.empty()) {
        // Headless runs are scripts and tools: nobody brings them to the front.
        if (!options_.headless) channel_.listen(folder);
        pendingOpen_ = options_.open;
        return true;
    }
    exitCode_ = 2;
    if (options_.headless) {
        std::fprintf(stderr, "%s: the data folder %s is in use by %s; not starting a second game on it\n",
                     programName_.c_str(), folder.c_str(), holder.c_str());
        return false;
    }
    if (handedToRunningGame()) return false;
    const std::string message = "The data folder " + folder + " is in use by " + holder +
                                ".\n\nQuit it first, or start the game with another --data-dir.";
    std::fprintf(stderr, "%s: the data folder %s is in use by %s; not starting a second game on it\n",
                 programName_.c_str(), folder.c_str(), holder.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, windowTitle_.c_str(), message.c_str(), nullptr);
    return false;
}

namespace {

std::function<void(const std::string&)>& openHandler() {
    static auto* handler = new std::function<void(const std::string&)>();
    return *handler;
}

}  // namespace

void Application::setOpenHandler(std::function<void(const std::string& what)> handler) {
    openHandler() = std::move(handler);
    if (openHandler() && current_ && !current_->pendingOpen_.empty())
        bringToFront(std::exchange(current_->pendingOpen_, {}));
}

void Application::bringToFront(std::string what) {
    MainThreadQueue::instance().post([what = std::move(what)] {
        if (current_) current_->answer({what.empty() ? InstanceRequest::Raise : InstanceRequest::Open, what});
    });
}

void Application::answer(const InstanceRequest& request) {
    log::info("Application: asked to come to the front%s%s", request.what.empty() ? "" : " and open ",
              request.what.c_str());
    if (backend_) backend_->raise();
    if (request.kind == InstanceRequest::Open && openHandler()) {
        auto handler = openHandler();  // a copy: the handler may replace itself
        handler(request.what);
    }
}

bool Application::prepareScript() {
    if (options_.script.empty()) return true;
    ScriptSource source{options_.script,
                        [](const std::string& path) { return FileUtils::instance().readLocalFile(path); }};
    ParsedScript script = parseScript(scriptText_, ScriptDriver::registeredCommands(), source);
    if (script.error) {
        std::fprintf(stderr, "script:%d: %s\n", script.error->line, script.error->message.c_str());
        exitCode_ = 2;
        return false;
    }
    DriverHooks hooks{[this] { enterBackground(); }, [this] { enterForeground(); }};
    driver_ = std::make_unique<ScriptDriver>(std::move(script.commands), hooks);
    return true;
}

int Application::run() {
    current_ = this;
    if (setUp()) {
        if (!delegate_.applicationDidFinishLaunching()) {
            log::error("Application: launch failed");
            exitCode_ = 1;
        } else if (prepareScript()) {
            loop();
        }
    }
    Director::instance().reset();
    Director::instance().setRenderer(nullptr);
    SettingsStore::instance().syncToDisk();  // quitting leaves the last saves on the disk
    rememberGameTime();
    backend_.reset();
    current_ = nullptr;
    return exitCode_;
}

namespace {

// From the kernel's record of the process's start (10 ms steps); -1 when unknown.
double millisecondsSinceProcessStart() {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return -1;
    char text[1024] = {};
    size_t length = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    // The 22nd field, counted after the command name's closing parenthesis (the 2nd field).
    const char* field = std::strrchr(text, ')');
    if (!field || length == 0) return -1;
    for (int i = 2; i < 22 && field; ++i) field = std::strchr(field + 1, ' ');
    timespec now{};
    if (!field || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    double startSeconds = std::strtod(field + 1, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - startSeconds) * 1000;
}

// The map is made on first use and never destroyed, so it does not depend on the order in which
// static objects are set up or torn down.
std::map<int, std::function<void()>>& keyHandlers() {
    static auto* handlers = new std::map<int, std::function<void()>>();
    return *handlers;
}

}  // namespace

bool Application::registerKeyHandler(int key, std::function<void()> handler) {
    if (key == SDLK_UNKNOWN || !handler) return false;
    // SDL names a letter's key by the lower-case letter, shifted or not.
    if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
    keyHandlers()[key] = std::move(handler);
    return true;
}

bool Application::handleKey(int keyCode) {
    auto it = keyHandlers().find(keyCode);
    if (it == keyHandlers().end()) return false;
    auto handler = it->second;  // a copy: the handler may register keys itself
    handler();
    return true;
}

void Application::enterBackground() {
    if (background_) return;
    background_ = true;
    Director::instance().getEventDispatcher()->cancelAllTouches();
    delegate_.applicationDidEnterBackground();
    SettingsStore::instance().syncToDisk();
    rememberGameTime();
}

// Only the data folder's writer records anything in it: a second game on the same folder reads only.
void Application::rememberGameTime() const {
    if (SettingsStore::instance().holdsLock())
        game_time_record::remember(gameTimePath(), options_, Clock::instance().now());
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    delegate_.applicationWillEnterForeground();
}

void Application::frame(float dt) {
    Director& director = Director::instance();
    if (director.isAnimating()) {
        director.mainLoop(dt);
    } else {
        // A stopped loop (the game in the background) still answers what other
        // threads ask of it, a reminder's action bringing the game back among them,
        // and draws once for a capture that was asked for.
        MainThreadQueue::instance().drain();
        if (director.hasAfterDrawTasks()) {
            director.drawScene();
            AutoreleasePool::instance().clear();
        }
    }
    // A frame like the last is not drawn, and there is nothing new to show.
    if (!director.lastFrameDrawn()) return;
    backend_->present();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        if (double ms = millisecondsSinceProcessStart(); ms >= 0)
            log::info("Application: first frame on screen %.0f ms after the process started", ms);
    }
}

void Application::loop() {
    using clock = std::chrono::steady_clock;
    Director& director = Director::instance();
    BackendEvents events{[this] { quit(); }, [this] { enterBackground(); }, [this] { enterForeground(); },
                         [](int keyCode) { handleKey(keyCode); }, [](bool focused) { windowFocused_ = focused; }};
    auto last = clock::now();
    auto due = last;
    while (!quit_ && !director.isEndRequested()) {
        backend_->pollEvents(events);
        channel_.poll([this](const InstanceRequest& request) { answer(request); });
        if (driver_ && !driver_->beforeFrame()) {
            exitCode_ = driver_->exitCode();
            break;
        }
        if (options_.headless) {
            // Work off the frame takes real time that the virtual clock does
            // not see. A headless frame runs far faster than a real one, and
            // most of its frames draw nothing: it waits for that work, the
            // network for up to a real frame's time, as a phone's frames would
            // have gone by while it ran, so that a script sees a page or a
            // picture after as many frames as a player would.
            HttpClient::instance().waitIdleFor(kHeadlessNetworkWait);
            waitForWebPictures();
            Clock::instance().advance(options_.timeScale / kHeadlessFrameRate);
            frame(1.0f / kHeadlessFrameRate);
            continue;
        }
        // Input is taken as it comes; frames (the game's updates, and the
        // drawing when something changed) keep to the animation interval.
        auto now = clock::now();
        if (now < due) {
            backend_->waitForEvents(due);
            continue;
        }
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        frame(std::min(dt, 0.25f));  // a long stall (debugger, suspend) is one slow frame, not a jump
        double interval = director.isAnimating() ? director.getAnimationInterval() : 0.1;
        due = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(interval));
    }
}

}  // namespace eng
