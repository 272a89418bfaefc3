// The command line of the content check: every problem once, placed at its
// file, line and column, as text or as JSON, and the exit status a build or an
// editor acts on.
#include "tools/validate_tool.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "tools/content_check.h"
#include "tools/content_watch.h"
#include "tools/list_runs.h"
#include "tools/reviewed_lints.h"
#include "tools/timed_lints.h"
#include "tools/usage.h"

namespace {

constexpr const char* kUsage = "usage: heartline validate [--content DIR] [--werror] [--json] [--watch]\n";

// The runs the timed lints check the texts against: the favourable player, three orders of events.
const std::vector<int64_t> kTimedLintSeeds = {1, 2, 3};

struct ValidateArgs {
    std::string content;  // empty: the shipped content
    bool werror = false;
    bool json = false;
    bool watch = false;
    bool help = false;
};

// Returns the first unknown option, or --content without a value, as the problem. --help doesn't
// stop the parsing, so a later mistake wins over it.
std::string parseArgs(int argc, char** argv, ValidateArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--werror") {
            args.werror = true;
        } else if (arg == "--watch") {
            args.watch = true;
        } else if (arg == "--json") {
            args.json = true;
        } else if (arg == "--content" && i + 1 < argc) {
            args.content = argv[++i];
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    return {};
}

// Only 1 takes the singular: "0 errors", "1 error", "2 errors".
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int validateOnce(const ValidateArgs& args);

}  // namespace

int runValidateTool(int argc, char** argv) {
    ValidateArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) return tool_usage::error("heartline validate", problem, kUsage);
    if (args.help) return tool_usage::help(kUsage);
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    return runOnceOrWatching("validate", args.content, args.watch, [&args] { return validateOnce(args); });
}

namespace {

// One complete check and report, run again for each round of --watch, so it keeps no results
// between calls.
int validateOnce(const ValidateArgs& args) {
    ContentCheck check = checkContent(args.content);
    // The timed lints play the content, which only content without errors can be.
    if (check.errors == 0) {
        std::vector<ContentProblem> timed;
        for (const char* list : {"M", "F"}) {
            ToolSessionOptions session;
            session.gender = list;
            session.contentDir = args.content;
            std::vector<ListRun> runs;
            // A run that fails ends the check with its own status, before any report is printed.
            if (const int status = runList("validate", session, SimOptions{}, kTimedLintSeeds, runs)) return status;
            for (ContentProblem& p : timedLints(list, runs)) timed.push_back(std::move(p));
        }
        // The timed problems get their places in the files and join the others. The warning count
        // must grow along with the list, because the summary and the exit status read the counts.
        ContentCheck placed = placeProblems(std::move(timed));
        check.warnings += placed.warnings;
        for (PlacedProblem& p : placed.problems) check.problems.push_back(std::move(p));
    }
    // Comes after the merge so that the timed lints' warnings are covered too, and before the
    // output and the exit status, which both use check as this call leaves it.
    const int reviewed = applyReviewedLints(args.content, check);
    if (args.json) {
        std::fputs(contentCheckJson(check).c_str(), stdout);
    } else {
        for (const PlacedProblem& p : check.problems) std::fputs(placedProblemText(p).c_str(), stdout);
        // The c_str() pointers belong to temporaries that live until the end of this whole
        // statement, so they hold for the printf but can't be stored. A result may read "0 errors,
        // 1 warning (2 reviewed warnings not shown)".
        std::printf("heartline validate: %s, %s%s\n", counted(check.errors, "error", "errors").c_str(),
                    counted(check.warnings, "warning", "warnings").c_str(),
                    reviewed > 0
                        ? (" (" + counted(reviewed, "reviewed warning", "reviewed warnings") + " not shown)").c_str()
                        : "");
    }
    // While watching, the process goes on after the report, and buffered text might otherwise wait
    // unseen.
    std::fflush(stdout);
    // Errors give 1, and warnings do so only with --werror. Usage mistakes have their own status,
    // 2, from tool_usage::error.
    return check.errors > 0 || (args.werror && check.warnings > 0) ? 1 : 0;
}

}  // namespace
