// The writer's edit loop of `--watch`: a tool's run repeated each time a
// content file is saved (inotify on the content folder and its list
// folders), until the writer stops it (Ctrl-C) or the folder goes away.
//
//   return watchContent(contentRoot, [&] { return drawOnce(args); });
#pragma once

#include <functional>
#include <string>

// Runs `run` once, then again after each burst of saves; returns the last
// run's status. maxRuns > 0 stops after that many runs (tests). 1 when the
// folder cannot be watched, after saying so on standard error.
int watchContent(const char* tool, const std::string& root, const std::function<int()>& run, int maxRuns = 0);
// A tool's run: once, or under --watch again on each save of the content it
// reads (contentDir as the tool was given it; empty: the shipped content).
int runOnceOrWatching(const char* tool, const std::string& contentDir, bool watch, const std::function<int()>& run);
