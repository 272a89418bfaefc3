// How every command of the program answers for itself: --help (or -h) prints
// the usage to standard output and succeeds; a mistake prints the problem and
// the usage to standard error and exits 2.
//
//   if (tool_usage::asksForHelp(argc, argv)) return tool_usage::help(kUsage);
//   if (!problem.empty()) return tool_usage::error("heartline save", problem, kUsage);
#pragma once

#include <string>

namespace tool_usage {

inline constexpr int kHelpShown = 0;
inline constexpr int kUsageError = 2;

// Whether any argument is --help or -h (a value that happens to read so is a
// request for help too: nothing is done on a guess).
bool asksForHelp(int argc, char** argv);
int help(const char* usage);
int error(const std::string& command, const std::string& problem, const char* usage);

}  // namespace tool_usage
