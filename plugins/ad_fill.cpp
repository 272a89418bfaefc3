// Fill of the stand-in ad networks; see ad_fill.h.
#include "plugins/ad_fill.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/base/random.h"

namespace plugin {
namespace {

struct State {
    AdFill fill;
    // The same seed as AdFill's default, so draws made before setAdFill match the fill that
    // adFill() reports.
    eng::Rand48 draws{1};
    float videoSeconds = kDefaultVideoSeconds;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void setAdFill(const AdFill& fill) {
    state().fill = fill;
    state().draws.seed(fill.seed);
}

const AdFill& adFill() { return state().fill; }

bool nextLoadFills() {
    const AdFill& fill = state().fill;
    switch (fill.mode) {
        case FillMode::Always: return true;
        case FillMode::Never: return false;
        // Only this mode uses up a draw. With a rate of 0.25 a draw of 0.1 fills and one of 0.3
        // does not.
        case FillMode::Rate: return state().draws.nextDouble() < fill.rate;
    }
    return true;
}

bool parseAdFill(std::string_view text, AdFill* out) {
    if (text == "always") {
        out->mode = FillMode::Always;
        return true;
    }
    if (text == "never") {
        out->mode = FillMode::Never;
        return true;
    }
    double rate = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    // The number must take up the whole text, so "0.5x" is refused. The range test is written as a
    // negation because from_chars accepts "nan", which fails both comparisons.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(rate >= 0 && rate <= 1))
        return false;
    out->mode = FillMode::Rate;
    out->rate = rate;
    return true;
}

std::string adFillText(const AdFill& fill) {
    if (fill.mode == FillMode::Always) return "always";
    if (fill.mode == FillMode::Never) return "never";
    char text[32];
    // %g keeps six significant digits: 0.25 stays "0.25", but 0.1234567 becomes "0.123457".
    std::snprintf(text, sizeof text, "%g", fill.rate);
    return text;
}

void setVideoSeconds(float seconds) {
    // Zero is a valid length; negative, infinite and NaN values fall back to the default.
    state().videoSeconds = std::isfinite(seconds) && seconds >= 0 ? seconds : kDefaultVideoSeconds;
}

float videoSeconds() { return state().videoSeconds; }

}  // namespace plugin
