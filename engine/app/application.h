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
#pragma once

#include "engine/app/options.h"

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

    // Parses the options (a bad one exits with status 2) and runs.
    static int main(ApplicationDelegate& delegate, int argc, char** argv);
    static int main(ApplicationDelegate& delegate, const std::vector<std::string>& args);
    // The running application, null before run().
    static Application* getInstance() { return current_; }

    Application(ApplicationDelegate& delegate, Options options);
    ~Application();
    // The exit status: 0, 1 when the platform or the launch failed, 2 for a failed script.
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

    static Size defaultFrame(bool headless) { return headless ? Size{640, 1386} : Size{450, 975}; }
    // The folder holding the executable, where the build puts artworks/ and content/.
    static std::string executableDir();

private:
    bool setUp();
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
    static Application* current_;
    static inline std::string programName_ = "app";
    static inline std::string windowTitle_ = "app";
};

}  // namespace eng
