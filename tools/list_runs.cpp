// A list simulated once per seed; see list_runs.h.
#include "tools/list_runs.h"

#include "engine/base/random.h"

int runList(const char* tool, const ToolSessionOptions& sessionOptions, const SimOptions& options,
            const std::vector<int64_t>& seeds, std::vector<ListRun>& runs) {
    runs.clear();
    for (int64_t seed : seeds) {
        ToolSessionOptions fresh = sessionOptions;
        fresh.dataDir.clear();  // each run from a first start of its own
        ToolSession session;
        if (const int status = openToolSession(tool, fresh, session)) return status;
        eng::Rand48::process().seed(seed);
        SimOptions run = options;
        run.gender = sessionOptions.gender;
        run.seed = seed;
        ListRun out;
        out.seed = seed;
        ConversationSim(run).run([&out](const SimEvent& e) { out.events.push_back(e); });
        closeToolSession(session);
        runs.push_back(std::move(out));
    }
    return 0;
}
