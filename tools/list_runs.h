// A list's ten conversations simulated once per seed, each run from its own
// fresh first start, with every event kept: what the timeline draws and the
// timed lints check the texts against.
//
//   std::vector<ListRun> runs;
//   if (int status = runList("timeline", session, options, {1, 2, 3}, runs)) return status;
#pragma once

#include <cstdint>
#include <vector>

#include "tools/conversation_sim.h"
#include "tools/play_session.h"

struct ListRun {
    int64_t seed = 0;
    std::vector<SimEvent> events;  // in time order
};

// session names the list (gender) and the content; options the policy, the
// answer delay and the run's length (its seed is each of seeds in turn).
// 0, or the exit status of a session that could not be opened (the reason
// is on standard error).
int runList(const char* tool, const ToolSessionOptions& session, const SimOptions& options,
            const std::vector<int64_t>& seeds, std::vector<ListRun>& runs);
