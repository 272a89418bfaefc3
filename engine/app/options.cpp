// Option parsing: see options.h.
#include "engine/app/options.h"

#include "engine/app/instance_channel.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eng {

namespace {

// The number must fill the whole text: "12x", " 12", "+12" and an empty text are refused, as is a
// number too big for 64 bits.
bool parseInt(const std::string& text, int64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseFrame(const std::string& text, Size& out) {
    // Split at the first x; in "640x960x2" the rest, "960x2", then fails as a number.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int64_t w = 0, h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return false;
    if (w < kMinFrameSide || h < kMinFrameSide || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    // The sides are bounded before they are multiplied, so the product cannot overflow. 4096x4096
    // passes the side check but its 16777216 pixels exceed the 8294400 allowed.
    if (w * h > kMaxFramePixels) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// strtod also takes forms such as "1e3" (1000), "inf" and "nan"; the isfinite test turns the last
// two away. out is written even when the text is refused.
bool parseScale(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out > 0 && out <= kMaxTimeScale;
}

// Wording for the error message only; the checks are made elsewhere, so a changed rule has to be
// changed in both places. "a value" is what an option without a range shows when its value is
// empty.
std::string rangeOf(const std::string& name) {
    if (name == "--frame")
        return "WxH, each side " + std::to_string(kMinFrameSide) + " to " + std::to_string(kMaxFrameSide) +
               ", at most " + std::to_string(kMaxFramePixels) + " pixels";
    if (name == "--clock-start") return "epoch seconds from 0 to " + std::to_string(kMaxClockStart);
    if (name == "--time-scale") return "a number above 0, at most " + std::to_string(static_cast<int>(kMaxTimeScale));
    if (name == "--seed") return "a whole number from 0 to " + std::to_string(kMaxSeed);
    if (name == "--open") return "a reminder's tag: printable ASCII without blanks";
    return "a value";
}

}  // namespace

// Reads from left to right and stops at the first error; an option given twice keeps its last
// value. args must not include the program's name, which would be an unknown option.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--headless") {
            options.headless = true;
            continue;
        }
        // A new option needs its name here and a branch below: the last else takes whatever is
        // left as --config, so a name added only here would overwrite the config path.
        bool takesValue = name == "--script" || name == "--frame" || name == "--data-dir" || name == "--lang" ||
                          name == "--clock-start" || name == "--time-scale" || name == "--seed" || name == "--config" ||
                          name == "--open";
        if (!takesValue) {
            error = "unknown option '" + name + "'";
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like: "--script --headless" names a
        // script called "--headless".
        if (i + 1 >= args.size()) {
            error = "option " + name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--script") {
            options.script = value;
        } else if (name == "--frame") {
            Size frame;
            ok = parseFrame(value, frame);
            // Set even when the parse failed; the check at the loop's end then returns no options
            // at all, so a half-read value does not get out. The number options below rely on this
            // too.
            options.frame = frame;
            // The game is laid out for a phone held upright only.
            if (ok && frame.width > frame.height) {
                // Only a frame wider than it is high ends here; a square one passes.
                error = "the frame " + value + " is landscape; the game runs in portrait frames only (e.g. 768x1024)";
                return std::nullopt;
            }
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--lang") {
            options.lang = value;
        } else if (name == "--clock-start") {
            int64_t epoch = 0;
            ok = parseInt(value, epoch) && epoch >= 0 && epoch <= kMaxClockStart;
            options.clockStart = epoch;
        } else if (name == "--time-scale") {
            ok = parseScale(value, options.timeScale);
        } else if (name == "--seed") {
            int64_t seed = 0;
            ok = parseInt(value, seed) && seed >= 0 && seed <= kMaxSeed;
            options.seed = seed;
        } else if (name == "--open") {
            // It travels to the running game as a request line: it must read as one.
            ok = InstanceRequest::parse("open " + value).has_value() && value.size() + 6 <= InstanceChannel::kMaxLine;
            // The 6 counts "open " and the line end, so a tag may have up to 90 bytes.
            options.open = value;
        } else {
            options.config = value;
        }
        // An empty value is refused for every option that takes one, the plain texts included.
        if (!ok || value.empty()) {
            error = "bad value '" + value + "' for " + name + " (" + rangeOf(name) + ")";
            return std::nullopt;
        }
    }
    // Checked after the loop, so --headless and --script may come in either order.
    if (options.headless && options.script.empty()) {
        // Without a script a headless run would go on for ever, unseen, on the player's own data.
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    return options;
}

}  // namespace eng
