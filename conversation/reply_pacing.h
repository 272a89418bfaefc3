// How long a partner takes: the random waits to the read receipt and to the
// next message, and the shuffle of the three reply choices. All draws come
// from the given generator (the game passes eng::Rand48::process()), in a
// fixed order, so a seed replays a whole conversation.
//
//   ReplyWaits w = drawReplyWaits(questionNumber + 1, characterIndex, doubleTimeOn, rng);
#pragma once

#include <array>
#include <cstddef>

#include "engine/base/random.h"

struct ReplyWaits {
    int read;     // seconds from the partner-turn start to the read receipt
    int message;  // seconds from the partner-turn start to the partner's next event
};

// Whole seconds, uniform, lo and hi included.
int randomInRange(eng::Rand48& rng, int lo, int hi);

// Partners who write more slowly (their message wait is 1.5 times as long).
bool isSlowPartner(int characterIndex);

// n is the index of the question after the current one.
ReplyWaits drawReplyWaits(int n, int characterIndex, bool doubleTimeOn, eng::Rand48& rng);

// How long before a message of this many characters lands its partner is
// shown typing it: a few seconds, growing with the length up to ten, half as
// long again for the slow partners. Drawn from no generator.
int typingSeconds(size_t characters, int characterIndex);

// Display position -> answer slot: a random permutation of 0, 1, 2.
std::array<int, 3> drawChoiceOrder(eng::Rand48& rng);
