// The command line of the conversation simulator: options, a first start in a
// fresh data folder on a virtual clock, and the event lines on standard output.
#include "tools/sim_tool.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "conversation/content_library.h"
#include "engine/app/options.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "storage/settings_file.h"
#include "tools/conversation_sim.h"
#include "ui/first_start.h"

namespace {

// 1 October 2016, 12:00 UTC: any fixed moment works; a fixed one makes runs repeatable.
constexpr int64_t kFirstStartEpoch = 1475323200;

constexpr const char* kUsage =
    "usage: heartline sim --gender M|F [--hours H] [--policy favourable|unfavourable|neutral|random]\n"
    "                     [--seed N] [--speedup] [--data-dir DIR] [--text]\n";

struct SimArgs {
    std::string gender;
    SimOptions options;
    std::string dataDir;
    bool text = false;
    bool help = false;
};

std::optional<SimPolicy> policyNamed(std::string_view name) {
    if (name == "favourable") return SimPolicy::Favourable;
    if (name == "unfavourable") return SimPolicy::Unfavourable;
    if (name == "neutral") return SimPolicy::Neutral;
    if (name == "random") return SimPolicy::Random;
    return std::nullopt;
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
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
            const auto policy = policyNamed(argv[++i]);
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
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    if (!args.help && args.gender.empty()) return "--gender is required";
    return {};
}

std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "heartline-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// The content copied beside the executable, unless the search paths find it already.
void findContent() {
    eng::FileUtils& files = eng::FileUtils::instance();
    if (files.isFileExist("M/characters.json")) return;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) files.addSearchPath((exe.parent_path() / "content").string());
    files.addSearchPath("content");
}

int simulate(const SimArgs& args) {
    const bool temporary = args.dataDir.empty();
    const std::string dataDir = temporary ? makeTemporaryFolder() : args.dataDir;
    if (dataDir.empty()) {
        std::fprintf(stderr, "heartline sim: cannot create a temporary data folder\n");
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    // The store keeps running in memory when it cannot write; a run that was
    // asked to leave its saved game in DIR must not pretend it did.
    if (!std::filesystem::is_directory(dataDir, error) || access(dataDir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "heartline sim: cannot write a saved game into %s\n%s", dataDir.c_str(), kUsage);
        return 2;
    }
    eng::Clock::instance().useVirtualTime(kFirstStartEpoch);
    eng::FileUtils::instance().setWritablePath(dataDir);
    storage::openSettingsStore(dataDir);
    if (!eng::SettingsStore::instance().entries().empty()) {
        std::fprintf(stderr, "heartline sim: %s already holds a saved game; give an empty folder\n", dataDir.c_str());
        return 2;
    }

    findContent();
    const std::vector<std::string> problems = loadGameContent();
    for (const std::string& p : problems) std::fprintf(stderr, "heartline sim: content: %s\n", p.c_str());
    if (!problems.empty()) {
        // The game does not start with broken content; neither does its simulation.
        if (temporary) std::filesystem::remove_all(dataDir, error);
        return 1;
    }

    saveFirstStart(args.gender, "sim");
    eng::Rand48::process().seed(args.options.seed);
    SimOptions options = args.options;
    options.gender = args.gender;
    ConversationSim sim(options);
    sim.run([&args](const SimEvent& e) {
        std::fputs(simEventJson(e, args.text).c_str(), stdout);
        std::fputc('\n', stdout);
    });
    std::fflush(stdout);
    if (temporary) std::filesystem::remove_all(dataDir, error);
    return 0;
}

}  // namespace

int runSimTool(int argc, char** argv) {
    SimArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) {
        std::fprintf(stderr, "heartline sim: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The game's own log lines would drown the events; problems still show.
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    return simulate(args);
}
