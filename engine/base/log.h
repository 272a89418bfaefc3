// The log: one line per event, in English, to standard error and to an
// optional sink (tests capture lines through it). Never log secrets.
//
//   eng::log::info("Game mode set to %s", name);
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Debug, Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view line)>;

// Replaces the sink; pass nullptr to remove it. Returns the previous one.
Sink setSink(Sink sink);
// Lines below this level are dropped (default Debug). Standard error can be silenced for tests.
void setMinimumLevel(Level level);
void setEchoToStderr(bool echo);

void write(Level level, std::string_view line);
void vformat(Level level, const char* format, va_list args);

[[gnu::format(printf, 1, 2)]] void debug(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void info(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void warning(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void error(const char* format, ...);

// Collects the lines logged while it lives (for tests).
class Capture {
public:
    Capture();
    ~Capture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;

private:
    std::vector<std::string> lines_;
    Sink previous_;
};

}  // namespace eng::log
