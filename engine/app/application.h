// The application: sets up the platform from the common options (clock,
// random seed, files, language, backend), launches the delegate and runs the
// frame loop until the window closes, the script ends or the director ends.
//
//   class GameApp : public eng::ApplicationDelegate { ... };
//   int main(int argc, char** argv) {
//       GameApp app;
//       return eng::Application::main(app, argc, argv);
//   }
//
// Headless runs use a virtual clock: each frame advances the frame clock by
// 1/60 s and the wall clock by 1/60 s times the time scale. Window runs use
// real time, sped up by the time scale. A sped-up run without --clock-start
// continues from the game time at which the last one stopped
// (game_time_record.h).
//
// The program's own controls, registered in applicationDidFinishLaunching:
// script lines (ScriptDriver::registerCommand; the script is parsed after the
// launch) and window keys, which act when no text input has the focus:
//
//   eng::Application::registerKeyHandler('r', [] { ... });
//
// One game per data folder: a start on a folder another program holds does
// not run. Headless it exits with status 2 and one line; in a window it asks
// the running game to come to the front (instance_channel.h), or, when that
// game cannot be reached, says in a dialog who holds the folder; either way it
// exits with status 2. The running game answers such requests through
// bringToFront. With --open TAG (a reminder's "open" action starts the game
// so) the second start asks the running game to open what the reminder was
// about, and a first start opens it once the game has an open handler.
#pragma once

#include "engine/app/instance_channel.h"
#include "engine/app/options.h"

#include <chrono>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Backend;
class ScriptDriver;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Before the rendering view exists.
    virtual void initContextAttributes() {}
    // Once, with the backend ready: set the design resolution and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

class Application {
public:
    static constexpr float kHeadlessFrameRate = 60;
    // The longest a headless frame waits for the network: one real frame.
    static constexpr std::chrono::milliseconds kHeadlessNetworkWait{16};

    // Parses the options (a bad one exits with status 2) and runs.
    static int main(ApplicationDelegate& delegate, int argc, char** argv);
    static int main(ApplicationDelegate& delegate, const std::vector<std::string>& args);
    // The running application, null before run().
    static Application* getInstance() { return current_; }

    Application(ApplicationDelegate& delegate, Options options);
    ~Application();
    // The exit status: 0, 1 when the platform or the launch failed, 2 for a failed
    // script or a data folder in use by another program.
    int run();

    const Options& options() const { return options_; }
    bool isHeadless() const { return options_.headless; }
    bool isInBackground() const { return background_; }
    // Calls the delegate's background or foreground handler (once per change).
    void enterBackground();
    void enterForeground();
    void quit() { quit_ = true; }

    // key: an SDL key code, or a character (a letter in either case means its
    // key). False for no key or an empty handler; a second handler for a key
    // replaces the first.
    static bool registerKeyHandler(int key, std::function<void()> handler);
    // Runs the handler registered for the SDL key code; false when there is none.
    static bool handleKey(int keyCode);

    // The program's name in its messages and the window's title, registered by
    // the program before main().
    static void setNames(std::string program, std::string windowTitle) {
        programName_ = std::move(program);
        windowTitle_ = std::move(windowTitle);
    }

    // Raises the window and hands what (a reminder's tag; empty for none) to the
    // open handler. From any thread: the work is done on the main thread.
    static void bringToFront(std::string what);
    // What the game opens when asked to (null: nothing beyond raising the window);
    // a --open waiting for a handler is handed to the first one.
    static void setOpenHandler(std::function<void(const std::string& what)> handler);
    // Whether the game's window has the keyboard focus (never headless); safe from any thread.
    static bool isWindowFocused() { return windowFocused_.load(); }

    static Size defaultFrame(bool headless) { return headless ? Size{640, 1386} : Size{450, 975}; }
    // The folder holding the executable.
    static std::string executableDir();
    // Where artworks/, content/ and java/ are: beside the executable in a build,
    // ../share/heartline from it when installed.
    static std::string resourceDir();

private:
    bool setUp();
    // False, with the exit status set, when another program holds the data folder.
    bool ownsDataFolder();
    // True, with the exit status set, when a game running on the data folder took this start's request.
    bool handedToRunningGame();
    void answer(const InstanceRequest& request);
    // The sped-up game clock's record, beside the settings file.
    std::string gameTimePath() const;
    void rememberGameTime() const;
    // Parses the script, now that the program's own commands are known; false on a bad line.
    bool prepareScript();
    void frame(float dt);
    void loop();

    ApplicationDelegate& delegate_;
    Options options_;
    std::unique_ptr<Backend> backend_;
    std::string scriptText_;
    std::unique_ptr<ScriptDriver> driver_;
    bool background_ = false;
    bool quit_ = false;
    bool firstFrameShown_ = false;
    int exitCode_ = 0;
    InstanceChannel channel_;
    std::string pendingOpen_;
    static Application* current_;
    static inline std::atomic<bool> windowFocused_{false};
    static inline std::string programName_ = "app";
    static inline std::string windowTitle_ = "app";
};

}  // namespace eng
