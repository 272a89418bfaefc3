/*
 * Formats printf-style messages into single lines for standard error and an optional sink. The
 * level functions pass through vformat to write, which filters, folds line breaks and outputs
 * under one mutex. Capture takes over the sink while it lives.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <mutex>

namespace eng::log {
namespace {

struct State {
    std::mutex mutex;
    Sink sink;
    Level minimum = Level::Debug;
    bool echo = true;
};

// Built on first use, so static initialisers elsewhere can already log.
State& state() {
    static State s;
    return s;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug: return "D";
        case Level::Info: return "I";
        case Level::Warning: return "W";
        case Level::Error: return "E";
    }
    return "?";
}

}  // namespace

Sink setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    std::swap(state().sink, sink);
    return sink;
}

void setMinimumLevel(Level level) { state().minimum = level; }
void setEchoToStderr(bool echo) { state().echo = echo; }

void write(Level level, std::string_view line) {
    State& s = state();
    if (level < s.minimum) return;
    // One event is one line: fold embedded line breaks.
    std::string folded(line);
    for (char& c : folded)
        if (c == '\n' || c == '\r') c = ' ';
    // Held through both outputs so that threads' lines keep one order; the mutex is not recursive,
    // so a sink must not log or call setSink.
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", levelName(level), folded.c_str());
    if (s.sink) s.sink(level, folded);
}

void vformat(Level level, const char* format, va_list args) {
    char stack[512];
    va_list copy;
    // The first vsnprintf uses up its list, so args stays fresh for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(stack, sizeof stack, format, copy);
    va_end(copy);
    if (n < 0) return;
    const auto length = static_cast<size_t>(n);
    // The length excludes the terminator: 511 characters fit the 512 bytes, 512 take the heap
    // path.
    if (length < sizeof stack) {
        write(level, std::string_view(stack, length));
        return;
    }
    std::string big(length + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(length);
    write(level, big);
}

#define ENG_LOG_FN(name, level)          \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        vformat(level, format, args);    \
        va_end(args);                    \
    }
ENG_LOG_FN(debug, Level::Debug)
ENG_LOG_FN(info, Level::Info)
ENG_LOG_FN(warning, Level::Warning)
ENG_LOG_FN(error, Level::Error)
#undef ENG_LOG_FN

Capture::Capture() {
    previous_ = setSink([this](Level, std::string_view line) { lines_.emplace_back(line); });
}

// Puts back the sink found at construction, so nested captures must end in reverse order.
Capture::~Capture() { setSink(std::move(previous_)); }

bool Capture::contains(std::string_view fragment) const {
    for (const std::string& line : lines_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng::log
