// One partner's route played by a caller on the simulator: the ten
// conversations run as in `heartline sim` (the other nine answered by the
// policy, so locks release as they would), the chosen partner answered by
// `choose`, and only that partner's events handed on. The run ends with that
// route (its ending, a lock nobody will release) or when `choose` gives up.
//
//   SimOptions options;                       // seed, policy of the others
//   playThrough(8, options, chooser, [](const SimEvent& e) { show(e); });
#pragma once

#include "tools/conversation_sim.h"

// Long enough for any route to wait out its locks; the run stops earlier.
inline constexpr int64_t kPlayThroughSeconds = 30 * 24 * 3600;

void playThrough(int partner, SimOptions options, const SimChooser& choose, const SimSink& sink);
