// Plays an automation script against the running program, frame by frame.
// The application calls beforeFrame() before each frame; the driver runs the
// commands that take no time and feeds input for the frame.
//
// Frames taken: wait S takes S * 60 frames (at least one when S > 0); tap,
// tap-text and tap-picture two (press, release); drag its duration's frames plus one; key,
// type and shot one each; skip, background, foreground, dump none.
//
// A failing command (tap-text or tap-picture finding nothing, a file that cannot be written,
// type with nothing focused) stops the run: "script:LINE: message" on
// standard error and exit status 2. An expectation that does not hold stops
// it too, saying what it wanted and what it found, with exit status 3.
//
// expect-saved reads values through the program's reader (one that decrypts
// what the program stores encrypted); without one it reads the stored text:
//
//   eng::ScriptDriver::setSavedValueReader([](const std::string& key) { return readable(key); });
//
// The program adds lines of its own before the script is parsed (the
// application parses it after applicationDidFinishLaunching). Such a command
// takes no frame; its handler gets the words after the name and returns an
// error text, which fails the run, or nothing:
//
//   eng::ScriptDriver::registerCommand("review", [](const std::vector<std::string>& args) {
//       return args.size() == 1 ? std::string() : std::string("review takes one word");
//   });
#pragma once

#include "engine/base/geometry.h"
#include "engine/driver/script.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct DriverHooks {
    std::function<void()> background;
    std::function<void()> foreground;
};

class ScriptDriver {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kScriptError = 2;
    static constexpr int kExpectationFailed = 3;
    using CommandHandler = std::function<std::string(const std::vector<std::string>& args)>;
    // The saved value of a key as text, or nothing when the key is not saved.
    using SavedValueReader = std::function<std::optional<std::string>(const std::string& key)>;

    // False (and nothing registered) for an empty name, one with blanks or a
    // '#', a built-in command's name, or an empty handler. Registering a name
    // again replaces its handler.
    static bool registerCommand(const std::string& name, CommandHandler handler);
    // The names registered so far, for parseScript().
    static std::vector<std::string> registeredCommands();
    // Replaces the reader of expect-saved; an empty one restores the stored-text reader.
    static void setSavedValueReader(SavedValueReader reader);

    ScriptDriver(std::vector<ScriptCommand> commands, DriverHooks hooks);

    // False when the run is over: script finished, quit, or a failure.
    bool beforeFrame();
    int exitCode() const { return exitCode_; }
    const std::string& failure() const { return failure_; }

private:
    // Starts the next command; false when there is none or it failed.
    bool startCommand();
    void fail(int line, const std::string& message, int exitCode = kScriptError);
    // False (and the run failed) when the expectation does not hold.
    bool expect(const ScriptCommand& command);
    void pressAndRelease(Vec2 at);
    void drag(Vec2 from, Vec2 to, double seconds);
    void shot(int line, const std::string& file);
    void dump(int line, const std::string& file);
    bool runExtra(const ScriptCommand& command);

    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    DriverHooks hooks_;
    std::deque<std::function<void()>> frames_;  // input for the coming frames
    std::shared_ptr<std::string> shotFailure_;
    int shotLine_ = 0;
    int exitCode_ = 0;
    bool over_ = false;
    std::string failure_;
};

}  // namespace eng
