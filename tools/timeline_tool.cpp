// The command line of the timeline: options, one simulated run of the list
// per seed, and the picture.
#include "tools/timeline_tool.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/options.h"
#include "engine/base/log.h"
#include "tools/content_check.h"
#include "tools/content_watch.h"
#include "tools/list_runs.h"
#include "tools/play_session.h"
#include "tools/svg_document.h"
#include "tools/timeline_svg.h"
#include "tools/usage.h"

namespace {

constexpr const char* kUsage =
    "usage: heartline timeline --gender M|F [--policy favourable|unfavourable|neutral|random]\n"
    "                          [--seed N[,N...]] [--answer-delay S] [--hours H] [--out FILE.svg|FILE.png]\n"
    "                          [--content DIR] [--watch]\n";

// At most this many seeds overlaid: beyond it the picture shows nothing more.
constexpr size_t kMaxSeeds = 5;

// What parseArgs fills and the drawing reads. An empty seeds means that none was given, and
// parseArgs replaces it with seed 1 before a successful return, except for help.
struct TimelineArgs {
    ToolSessionOptions session;
    SimOptions options;
    std::vector<int64_t> seeds;
    std::string out;
    bool watch = false;
    bool help = false;
};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Appends to seeds and returns the problem, or an empty string on success. Order and duplicates
// are kept, so "3,1,3" gives three runs with seed 3 drawn solid.
std::string parseSeeds(std::string_view text, std::vector<int64_t>& seeds) {
    size_t start = 0;
    // The test is <= so that an empty item at the end is still seen: for "1," start becomes 2,
    // equal to the size, and the empty item is refused. After a proper last item start is size + 1
    // and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        int64_t seed = -1;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), seed);
        // from_chars stops at the first character that isn't part of the number, so the end must
        // be checked too: "12x" would otherwise pass as 12.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || seed < 0 || seed > eng::kMaxSeed)
            return "--seed takes whole numbers from 0 to " + std::to_string(eng::kMaxSeed) + ", separated by commas";
        seeds.push_back(seed);
        start = comma + 1;
    }
    // Counts all the seeds gathered so far, so repeating --seed can't get round the limit.
    if (seeds.size() > kMaxSeeds) return "--seed takes at most " + std::to_string(kMaxSeeds) + " seeds";
    return {};
}

// Returns the first problem found, or an empty string. Options that take a value step i past it,
// and one that comes last without its value falls through to the "unknown or incomplete" message.
std::string parseArgs(int argc, char** argv, TimelineArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        int unusedPartner = -1;
        std::string problem;
        // --partner is kept away from the shared parser because a timeline shows the whole list,
        // so it ends as an unknown option. unusedPartner only fills the parameter.
        if (arg != "--partner" && parseRouteOption(argc, argv, i, args.session, unusedPartner, problem)) {
            if (!problem.empty()) return problem;
        } else if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--watch") {
            args.watch = true;
        } else if (arg == "--policy" && hasValue) {
            const auto policy = simPolicyNamed(argv[++i]);
            if (!policy) return "--policy must be favourable, unfavourable, neutral or random";
            args.options.policy = *policy;
        } else if (arg == "--seed" && hasValue) {
            const std::string seedProblem = parseSeeds(argv[++i], args.seeds);
            if (!seedProblem.empty()) return seedProblem;
        } else if (arg == "--answer-delay" && hasValue) {
            if (!parseWholeNumber(argv[++i], number) || number < 0 || number > 24 * 3600)
                return "--answer-delay must be whole seconds, 0-86400";
            args.options.answerDelay = number;
        } else if (arg == "--hours" && hasValue) {
            if (!parseWholeNumber(argv[++i], number) || number < 1 || number > 24 * 30)
                return "--hours must be a whole number, 1-720";
            // Hours become seconds here: 12 gives 43200.
            args.options.seconds = number * 3600;
        } else if (arg == "--out" && hasValue) {
            args.out = argv[++i];
            if (!endsWith(args.out, ".svg") && !endsWith(args.out, ".png"))
                return "--out must name a .svg or .png file";
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    // Before the --gender check, so that --help works alone. A bad option anywhere on the line is
    // still reported instead of the help.
    if (args.help) return {};
    if (args.session.gender.empty()) return "--gender is required";
    if (args.seeds.empty()) args.seeds = {1};
    return {};
}

// Declared ahead because runTimelineTool calls it. The definition further down sits in the same
// unnamed namespace, which makes it this function.
int drawTimeline(const TimelineArgs& args);

}  // namespace

int runTimelineTool(int argc, char** argv) {
    TimelineArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) return tool_usage::error("heartline timeline", problem, kUsage);
    if (args.help) return tool_usage::help(kUsage);
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    // The callback holds args by reference, so it may run only while this call lasts.
    return runOnceOrWatching("timeline", args.session.contentDir, args.watch, [&args] { return drawTimeline(args); });
}

namespace {

int drawTimeline(const TimelineArgs& args) {
    std::vector<ListRun> runs;
    // A nonzero status ends the command with that status before a picture is attempted.
    if (const int status = runList("timeline", args.session, args.options, args.seeds, runs)) return status;
    // The runs are over; a session of its own gives the picture a scratch folder and the content to name.
    ToolSession session;
    if (const int status = openToolSession("timeline", args.session, session)) return status;
    const std::string svg = timelineSvg(args.session.gender, runs);
    // The status is kept instead of returned at once, so that the session is closed after a failed
    // write too. The picture is written while the session is open because it uses its data folder.
    const int status = writePicture("timeline", svg, args.out, session.dataDir) ? 0 : 1;
    closeToolSession(session);
    return status;
}

}  // namespace
