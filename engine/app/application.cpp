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
#include "engine/services/settings_store.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include <unistd.h>

namespace eng {

Application* Application::current_ = nullptr;

int Application::main(ApplicationDelegate& delegate, int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return main(delegate, args);
}

int Application::main(ApplicationDelegate& delegate, const std::vector<std::string>& args) {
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
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string Application::gameTimePath() const {
    return FileUtils::instance().writablePath() + game_time_record::kFileName;
}

bool Application::setUp() {
    MainThreadQueue::instance().markMainThread();
    auto& files = FileUtils::instance();
    files.setResourceRoot(executableDir());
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

    SettingsStore::instance().open(files.writablePath() + std::string(SettingsStore::kDefaultFileName));
    // The game time of a run killed while recording it; the store has done the same for the save.
    if (SettingsStore::instance().holdsLock()) atomic_file::removeLeftovers(gameTimePath());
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

bool Application::prepareScript() {
    if (options_.script.empty()) return true;
    ParsedScript script = parseScript(scriptText_, ScriptDriver::registeredCommands());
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
    return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - startSeconds) * 1000;
}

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
    } else if (director.hasAfterDrawTasks()) {
        // A stopped loop still draws once for a capture that was asked for.
        director.drawScene();
        AutoreleasePool::instance().clear();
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
                         [](int keyCode) { handleKey(keyCode); }};
    auto last = clock::now();
    auto due = last;
    while (!quit_ && !director.isEndRequested()) {
        backend_->pollEvents(events);
        if (driver_ && !driver_->beforeFrame()) {
            exitCode_ = driver_->exitCode();
            break;
        }
        if (options_.headless) {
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
