// Script parsing: see script.h.
#include "engine/driver/script.h"

#include "engine/input/desktop_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace eng {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out);
}

struct Syntax {
    std::string_view name;
    ScriptCommand::Kind kind;
    int numbers;  // numeric arguments, or -1 for a text argument
    // The range of each number; a drag's last one, its duration, has kDragSeconds.
    double low = 0, high = 0;
};

// Positions in design units, with room for taps outside the screen; waits the
// driver steps through frame by frame stay within an hour, skips (the wall clock
// alone) within a year and a month.
constexpr double kPlace = 10000;
constexpr double kDragSeconds = 60;

constexpr Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 0, 3600},
    {"skip", ScriptCommand::Kind::Skip, 1, 0, 400 * 86400},
    {"tap", ScriptCommand::Kind::Tap, 2, -kPlace, kPlace},
    {"tap-text", ScriptCommand::Kind::TapText, -1},
    {"drag", ScriptCommand::Kind::Drag, 5, -kPlace, kPlace},
    {"key", ScriptCommand::Kind::Key, -1},
    {"type", ScriptCommand::Kind::Type, -1},
    {"background", ScriptCommand::Kind::Background, 0},
    {"foreground", ScriptCommand::Kind::Foreground, 0},
    {"shot", ScriptCommand::Kind::Shot, -1},
    {"dump", ScriptCommand::Kind::Dump, -1},
    {"quit", ScriptCommand::Kind::Quit, 0},
    {"expect-text", ScriptCommand::Kind::ExpectText, -1},
    {"expect-no-text", ScriptCommand::Kind::ExpectNoText, -1},
    {"expect-scene", ScriptCommand::Kind::ExpectScene, -1},
    {"expect-saved", ScriptCommand::Kind::ExpectSaved, -1},
};

// Fills the command's arguments from the rest of the line; an error message or empty.
std::string parseArguments(const Syntax& syntax, std::string_view rest, ScriptCommand& command) {
    if (syntax.numbers < 0) {
        std::string_view text = syntax.kind == ScriptCommand::Kind::Type ? rest : trim(rest);
        if (trim(text).empty()) return std::string(syntax.name) + " needs a text";
        command.text = std::string(text);
        if (syntax.kind == ScriptCommand::Kind::Key && command.text != "back" && command.text != "escape" &&
            command.text != "return" && !eng::desktop_keys::byName(command.text))
            return "unknown key '" + command.text + "' (back, escape, return, " + eng::desktop_keys::names() + ")";
        if (syntax.kind == ScriptCommand::Kind::Shot && !command.text.ends_with(".png"))
            return "shot needs a .png file name";
        if (syntax.kind == ScriptCommand::Kind::ExpectSaved) {
            size_t space = command.text.find_first_of(kBlanks);
            if (space == std::string::npos) return "expect-saved needs a key and a value";
            command.words = {std::string(trim(std::string_view(command.text).substr(space)))};
            command.text.resize(space);
        }
        return {};
    }
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (syntax.numbers == 0 && !trim(rest).empty()) return std::string(syntax.name) + " takes no arguments";
    std::istringstream words{std::string(rest)};
    std::string word;
    while (words >> word) {
        double value = 0;
        if (!parseNumber(word, value)) return "'" + word + "' is not a number";
        command.numbers.push_back(value);
    }
    if (static_cast<int>(command.numbers.size()) != syntax.numbers)
        return std::string(syntax.name) + " takes " + std::to_string(syntax.numbers) + " number" +
               (syntax.numbers == 1 ? "" : "s");
    auto number = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    for (size_t i = 0; i < command.numbers.size(); ++i) {
        const bool duration = syntax.kind == ScriptCommand::Kind::Drag && i == 4;
        const double low = duration ? 0 : syntax.low, high = duration ? kDragSeconds : syntax.high;
        const double v = command.numbers[i];
        if (v < low || v > high)
            return std::string(syntax.name) + ": " + number(v) + " is outside " + number(low) + " to " + number(high);
    }
    return {};
}

const Syntax* builtIn(std::string_view name) {
    for (const Syntax& s : kSyntax)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> words(std::string_view rest) {
    std::vector<std::string> out;
    std::istringstream in{std::string(rest)};
    std::string word;
    while (in >> word && word.front() != '#') out.push_back(word);
    return out;
}

}  // namespace

bool isBuiltInCommand(std::string_view name) { return builtIn(name) != nullptr; }

ParsedScript parseScript(std::string_view text, const std::vector<std::string>& extraCommands) {
    ParsedScript result;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        size_t space = line.find_first_of(kBlanks);
        std::string_view name = line.substr(0, space);
        // The raw rest keeps the blanks of `type` texts; only the one separator goes.
        size_t nameStart = raw.find(name);
        std::string_view rest = raw.substr(nameStart + name.size());
        if (!rest.empty()) rest.remove_prefix(1);
        const Syntax* syntax = builtIn(name);
        if (!syntax && std::find(extraCommands.begin(), extraCommands.end(), name) != extraCommands.end()) {
            result.commands.push_back({ScriptCommand::Kind::Extra, lineNumber, {}, std::string(name), words(rest)});
            continue;
        }
        if (!syntax) {
            result.error = ScriptError{lineNumber, "unknown command '" + std::string(name) + "'"};
            return result;
        }
        ScriptCommand command{syntax->kind, lineNumber, {}, {}, {}};
        if (std::string message = parseArguments(*syntax, rest, command); !message.empty()) {
            result.error = ScriptError{lineNumber, message};
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

}  // namespace eng
