// How the desktop's stand-in ad networks answer a load: always with an ad,
// never (every load fails, to play the failure paths), or at a seeded rate,
// so that a run with the same seed sees the same fills. Also the length of a
// stand-in rewarded video, in game seconds. The game sets both from its
// configuration at start; the Java side's networks get them as properties.
//
//   plugin::AdFill fill;
//   plugin::parseAdFill("0.25", &fill);     // "always", "never" or a rate 0..1
//   fill.seed = 7;
//   plugin::setAdFill(fill);
//   if (plugin::nextLoadFills()) ...        // one load
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plugin {

enum class FillMode { Always, Never, Rate };

struct AdFill {
    FillMode mode = FillMode::Always;
    double rate = 1;
    int64_t seed = 1;
};

// Restarts the draws from the seed.
void setAdFill(const AdFill& fill);
const AdFill& adFill();
bool nextLoadFills();
// False, leaving *out alone, when the text is none of the three forms.
bool parseAdFill(std::string_view text, AdFill* out);
// The form parseAdFill reads: "always", "never" or the rate.
std::string adFillText(const AdFill& fill);

constexpr float kDefaultVideoSeconds = 15;
void setVideoSeconds(float seconds);
float videoSeconds();

}  // namespace plugin
