// One route on the simulator; see play_through.h.
#include "tools/play_through.h"

void playThrough(int partner, SimOptions options, const SimChooser& choose, const SimSink& sink) {
    options.player = partner;
    options.choose = choose;
    ConversationSim sim(options);
    sim.run([&](const SimEvent& e) {
        if (e.partner == partner) sink(e);
    });
}
