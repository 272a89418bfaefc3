// The game's pacing numbers. The draw order matters: every range below is
// drawn even when a later rule overrides it, so the generator's sequence (and
// with it a seeded replay) stays the same as the game's.
#include "conversation/reply_pacing.h"

#include <algorithm>

namespace {

constexpr int kReadMin = 60, kReadMax = 90;
constexpr int kMessageMin = 60, kMessageMax = 180;
constexpr int kLateFrom = 10;  // question index from which the late wait applies
constexpr int kLateMin = 200, kLateMax = 400;
constexpr int kChapterEvery = 5;
constexpr int kChapterMin = 400, kChapterMax = 500;
constexpr double kSlowFactor = 1.5;
constexpr int kTypingMinSeconds = 3, kTypingMaxSeconds = 10;
constexpr size_t kTypedPerSecond = 4;  // characters

}  // namespace

int randomInRange(eng::Rand48& rng, int lo, int hi) { return lo + rng.nextNonNegative() % (hi - lo + 1); }

bool isSlowPartner(int characterIndex) {
    return characterIndex == 1 || characterIndex == 3 || characterIndex == 8 || characterIndex == 9;
}

ReplyWaits drawReplyWaits(int n, int characterIndex, bool doubleTimeOn, eng::Rand48& rng) {
    ReplyWaits w{};
    w.read = randomInRange(rng, kReadMin, kReadMax);
    if (doubleTimeOn) w.read /= 2;
    w.message = randomInRange(rng, kMessageMin, kMessageMax) + w.read;
    if (n >= kLateFrom) w.message = randomInRange(rng, kLateMin, kLateMax);
    if (n % kChapterEvery == 0) w.message = randomInRange(rng, kChapterMin, kChapterMax) + w.read;
    if (isSlowPartner(characterIndex)) w.message = static_cast<int>(w.message * kSlowFactor);
    if (doubleTimeOn) w.message /= 2;
    return w;
}

int typingSeconds(size_t characters, int characterIndex) {
    const size_t grown = kTypingMinSeconds + characters / kTypedPerSecond;
    const int seconds = static_cast<int>(std::min<size_t>(grown, kTypingMaxSeconds));
    return isSlowPartner(characterIndex) ? static_cast<int>(seconds * kSlowFactor) : seconds;
}

std::array<int, 3> drawChoiceOrder(eng::Rand48& rng) {
    std::array<int, 3> order{};
    order[0] = randomInRange(rng, 0, 2);
    do {
        order[1] = randomInRange(rng, 0, 2);
    } while (order[1] == order[0]);
    order[2] = 3 - order[0] - order[1];
    return order;
}
