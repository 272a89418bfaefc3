// The set-up the tools that play the scripts (`heartline map`, `heartline
// play`, `heartline sim`) share: a
// data folder that is never a player's (a temporary one unless the writer
// names an empty folder), the virtual clock at a fixed first start, the
// content from the shipped folder or a draft folder, checked by the game's
// own validator, and the first start of one player gender.
//
//   ToolSession session;
//   if (int status = openToolSession("play", options, session)) return status;
//   ...                                  // messageManager objects work now
//   closeToolSession(session);           // removes a temporary folder
#pragma once

#include <cstdint>
#include <string>

// 1 October 2016, 12:00 UTC, as `heartline sim` starts: the same seed then
// gives the same run in both tools.
inline constexpr int64_t kToolFirstStartEpoch = 1475323200;

struct ToolSessionOptions {
    std::string gender;      // "M" or "F"
    std::string dataDir;     // empty: a temporary folder
    std::string contentDir;  // empty: the shipped content
    std::string playerName = "writer";
    int64_t firstStart = kToolFirstStartEpoch;  // the virtual clock's first start, seconds since 1970
};

struct ToolSession {
    std::string dataDir;
    bool temporary = false;
};

// 0 when ready; else the exit status after the message on standard error:
// 1 for content that does not pass the validator (each problem with its file
// and field) or no temporary folder, 2 for a data folder that cannot be used.
int openToolSession(const char* tool, const ToolSessionOptions& options, ToolSession& session);
void closeToolSession(ToolSession& session);

// A reader of the tool's output that has gone (heartline sim | head) shows
// as a failed write from now on, not as a SIGPIPE that would end the process
// before its temporary folder is removed.
void ignoreClosedPipes();

// Parses "YYYY-MM-DD HH:MM" (or with a T between) as local time, years
// 2000-2099; false for anything else.
bool parseClockStart(const char* text, int64_t& out);

// Parses a whole decimal number; false for anything else.
bool parseWholeNumber(const char* text, long long& out);

// The options of the route both writers' tools take: --gender M|F,
// --partner N and --content DIR. True when argv[i] is one of them with its
// value (i then stands on the value); problem then says what is wrong with
// the value, if anything.
bool parseRouteOption(int argc, char** argv, int& i, ToolSessionOptions& session, int& partner, std::string& problem);
