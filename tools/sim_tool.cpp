// The command line of the conversation simulator: options, a first start in a
// fresh data folder on a virtual clock, and the event lines on standard output.
#include "tools/sim_tool.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "conversation/content_library.h"
#include "engine/app/options.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "tools/conversation_sim.h"
#include "tools/play_session.h"
#include "tools/usage.h"

namespace {

constexpr const char* kUsage =
    "usage: heartline sim --gender M|F [--hours H] [--policy favourable|unfavourable|neutral|random]\n"
    "                     [--seed N] [--speedup] [--data-dir DIR] [--content DIR] [--text]\n";

struct SimArgs {
    std::string gender;
    SimOptions options;
    std::string dataDir;
    std::string contentDir;  // empty: the shipped content
    bool text = false;
    bool help = false;
};

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    // end equals text when no number was found, as with "" or "abc"; the other tests refuse
    // trailing characters and values such as "inf" or "1e999". out is written even on failure, so
    // callers must look at the result first.
    return end != text && *end == '\0' && std::isfinite(out);
}

// Empty on success, else the usage problem.
std::string parseArgs(int argc, char** argv, SimArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--speedup") {
            args.options.speedup = true;
        } else if (arg == "--text") {
            args.text = true;
        } else if (arg == "--gender" && hasValue) {
            args.gender = argv[++i];
            if (args.gender != "M" && args.gender != "F") return "--gender must be M or F";
        } else if (arg == "--hours" && hasValue) {
            double hours = 0;
            if (!parseNumber(argv[++i], hours) || hours <= 0 || hours > 24 * 365)
                return "--hours must be a number above 0, at most " + std::to_string(24 * 365);
            args.options.seconds = static_cast<int64_t>(hours * 3600);
        } else if (arg == "--policy" && hasValue) {
            const auto policy = simPolicyNamed(argv[++i]);
            if (!policy) return "--policy must be favourable, unfavourable, neutral or random";
            args.options.policy = *policy;
        } else if (arg == "--seed" && hasValue) {
            // The game's own range, never clamped: the same seed gives the same run in both.
            const std::string_view text = argv[++i];
            int64_t seed = -1;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (ec != std::errc() || end != text.data() + text.size() || seed < 0 || seed > eng::kMaxSeed)
                return "--seed must be a whole number from 0 to " + std::to_string(eng::kMaxSeed);
            args.options.seed = seed;
        } else if (arg == "--data-dir" && hasValue) {
            args.dataDir = argv[++i];
        } else if (arg == "--content" && hasValue) {
            args.contentDir = argv[++i];
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    if (!args.help && args.gender.empty()) return "--gender is required";
    return {};
}

int simulate(const SimArgs& args) {
    ToolSession session;
    if (int status = openToolSession("sim", {args.gender, args.dataDir, args.contentDir, "sim"}, session)) {
        if (status == 2) std::fputs(kUsage, stderr);  // the data folder given cannot be used
        return status;
    }
    eng::Rand48::process().seed(args.options.seed);
    SimOptions options = args.options;
    options.gender = args.gender;
    ConversationSim sim(options);
    // A reader that has gone (sim | head) shows as a failed write, not a
    // SIGPIPE: the run stops and the temporary folder is removed.
    ignoreClosedPipes();
    bool closed = false;
    sim.run([&args, &sim, &closed](const SimEvent& e) {
        if (closed) return;
        const std::string line = simEventJson(e, args.text) + "\n";
        if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) == EOF) {
            closed = true;
            sim.stop();
        }
    });
    if (!closed && std::fflush(stdout) == EOF) closed = true;
    closeToolSession(session);
    return closed ? 1 : 0;
}

}  // namespace

int runSimTool(int argc, char** argv) {
    SimArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) return tool_usage::error("heartline sim", problem, kUsage);
    if (args.help) return tool_usage::help(kUsage);
    // The game's own log lines would drown the events; problems still show.
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    return simulate(args);
}
