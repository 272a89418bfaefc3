// Plays an automation script against the running program, frame by frame.
// The application calls beforeFrame() before each frame; the driver runs the
// commands that take no time and feeds input for the frame.
//
// Frames taken: wait S takes S * 60 frames (at least one when S > 0); tap and
// tap-text two (press, release); drag its duration's frames plus one; key,
// type and shot one each; skip, background, foreground, dump none.
//
// A failing command (tap-text finding nothing, a file that cannot be written,
// type with nothing focused) stops the run: "script:LINE: message" on
// standard error and exit status 2.
#pragma once

#include "engine/base/geometry.h"
#include "engine/driver/script.h"

#include <deque>
#include <functional>
#include <memory>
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

    ScriptDriver(std::vector<ScriptCommand> commands, DriverHooks hooks);

    // False when the run is over: script finished, quit, or a failure.
    bool beforeFrame();
    int exitCode() const { return exitCode_; }
    const std::string& failure() const { return failure_; }

private:
    // Starts the next command; false when there is none or it failed.
    bool startCommand();
    void fail(int line, const std::string& message);
    void pressAndRelease(Vec2 at);
    void drag(Vec2 from, Vec2 to, double seconds);
    void shot(int line, const std::string& file);
    void dump(int line, const std::string& file);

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
