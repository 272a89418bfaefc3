// Script parsing: see script.h.
#include "engine/driver/script.h"

#include "engine/input/desktop_keys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace eng {

namespace {

// Script text becomes a flat list of commands, or an error with the line to blame. Each line has
// its set values filled in, is split into a name and a rest, and is then acted on at once (set,
// include), kept as words for an extra command, or checked against a table of built-in commands.
// An include parses the other file recursively into the same result, so its commands land where
// the include stood. One parser carries the set values, the stack of open files and the include
// totals through the whole run, and the first bad line ends it.
constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// The whole word must be used up, so 12px is refused while 1e3 is 1000. The finite test turns away
// inf, nan and numbers too large for a double, such as 1e999.
bool parseNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out);
}

// One row describes a command fully enough for parseArguments to check it. The range is left at 0
// where there are no numbers to check.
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
// In seconds, and only for the fifth number of a drag; the four before it are positions within
// kPlace.
constexpr double kDragSeconds = 60;

constexpr Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 0, 3600},
    {"skip", ScriptCommand::Kind::Skip, 1, 0, 400 * 86400},
    {"tap", ScriptCommand::Kind::Tap, 2, -kPlace, kPlace},
    {"tap-text", ScriptCommand::Kind::TapText, -1},
    {"tap-picture", ScriptCommand::Kind::TapPicture, -1},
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
    {"expect-picture", ScriptCommand::Kind::ExpectPicture, -1},
    {"expect-no-picture", ScriptCommand::Kind::ExpectNoPicture, -1},
};

// Lines the parser itself acts on; they become no command.
constexpr std::string_view kInclude = "include", kSet = "set";
// Deep enough for shared steps that share steps; a cycle is refused before.
constexpr int kMaxIncludeDepth = 8;
// A line after substitution, or an included file's text; and all the text
// includes read, which bounds a file that includes another many times over.
constexpr size_t kMaxIncludedBytes = 1 << 20;
// Counted over the whole run, on top of the limit for a single file: seventeen includes of a full
// 1 MiB file pass it.
constexpr size_t kMaxIncludedInAll = 16 << 20;
// Tiny or empty files hardly move the byte total, so the number of includes needs its own limit.
constexpr int kMaxIncludes = 10000;

// Fills the command's arguments from the rest of the line; an error message or empty.
std::string parseArguments(const Syntax& syntax, std::string_view rest, ScriptCommand& command) {
    if (syntax.numbers < 0) {
        // Only type keeps the blanks around its text, as they are typed too. A # is not cut from
        // any text argument, so tap-text #1 looks for #1.
        std::string_view text = syntax.kind == ScriptCommand::Kind::Type ? rest : trim(rest);
        if (trim(text).empty()) return std::string(syntax.name) + " needs a text";
        command.text = std::string(text);
        if (syntax.kind == ScriptCommand::Kind::Key && command.text != "back" && command.text != "escape" &&
            command.text != "return" && !eng::desktop_keys::byName(command.text))
            return "unknown key '" + command.text + "' (back, escape, return, " + eng::desktop_keys::names() + ")";
        // The ending is compared with its case, so hub.PNG is refused.
        if (syntax.kind == ScriptCommand::Kind::Shot && !command.text.ends_with(".png"))
            return "shot needs a .png file name";
        // The text is split at its first blank: "coins 10 20" leaves coins as the text and "10 20"
        // as the single word. The value is copied out before the resize cuts it off.
        if (syntax.kind == ScriptCommand::Kind::ExpectSaved) {
            size_t space = command.text.find_first_of(kBlanks);
            if (space == std::string::npos) return "expect-saved needs a key and a value";
            command.words = {std::string(trim(std::string_view(command.text).substr(space)))};
            command.text.resize(space);
        }
        return {};
    }
    // For numeric commands a # ends the line even without a blank before it: "2#slow" reads as 2.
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
    // A stream prints 60 where std::to_string would print 60.000000. It keeps six digits, so
    // 34560000 shows as 3.456e+07.
    auto number = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    for (size_t i = 0; i < command.numbers.size(); ++i) {
        // The fifth number of a drag is its duration, checked from 0 to kDragSeconds instead of
        // the row's range for positions.
        const bool duration = syntax.kind == ScriptCommand::Kind::Drag && i == 4;
        const double low = duration ? 0 : syntax.low, high = duration ? kDragSeconds : syntax.high;
        const double v = command.numbers[i];
        // Both ends are allowed: a drag lasting 60 passes, and one lasting 61 gives "drag: 61 is
        // outside 0 to 60".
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

// Reading stops at the first word that begins with #, while one inside a word stays: "a#b c #note"
// gives a#b and c.
std::vector<std::string> words(std::string_view rest) {
    std::vector<std::string> out;
    std::istringstream in{std::string(rest)};
    std::string word;
    while (in >> word && word.front() != '#') out.push_back(word);
    return out;
}

// The cast matters: std::isalnum has undefined behaviour for a negative char, which bytes of UTF-8
// text can be.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads the lines of one script and of the files it includes, in order.
class Parser {
public:
    // The list of extra commands is held by reference, so it must outlive the parser.
    Parser(const std::vector<std::string>& extraCommands, const ScriptSource& source)
        : extra_(extraCommands), read_(source.read) {}

    // False when a line was bad (result.error then says which).
    bool parseText(std::string_view text, const std::filesystem::path& file, ParsedScript& result) {
        int lineNumber = 0;
        size_t pos = 0;
        // With <= the text after the last newline is read as a line too. It may be empty, and is
        // then skipped; pos ends one past the size, which stops the loop.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            pos = end + 1;
            ++lineNumber;
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            // Comments are dropped before substitution, so a ${ inside one can be left open or
            // name something that was never set.
            if (trim(raw).empty() || trim(raw).front() == '#') continue;
            std::string substituted;
            if (std::string message = substitute(raw, substituted); !message.empty())
                return failAt(lineNumber, message, result);
            if (!parseLine(substituted, lineNumber, file, result)) return false;
        }
        return true;
    }

    // Must be called with the top script before parseText. A stack of one means the top script is
    // being read, and the cycle check needs its path there.
    void openFile(const std::filesystem::path& file) { stack_.push_back(file); }

private:
    // The top script's commands and errors carry their own line; an included
    // file's carry the line of the top script's include (filled in when the
    // include is done), so a failure points at a line there, and an error's
    // message names the included file's line.
    bool failAt(int line, std::string message, ParsedScript& result) {
        if (stack_.size() > 1) {
            message = "in " + stack_.back().filename().string() + " line " + std::to_string(line) + ": " + message;
            line = 0;
        }
        result.error = ScriptError{line, std::move(message)};
        return false;
    }

    // Gives 0 inside an included file, until the outermost include writes its own line over the
    // commands that were added.
    int commandLine(int line) const { return stack_.size() > 1 ? 0 : line; }

    // Replaces each ${NAME} with its set value; an error message or empty.
    std::string substitute(std::string_view raw, std::string& out) const {
        // Goes over the raw line once; inserted values are not searched again. With x set to 5,
        // "wait ${x}0" becomes "wait 50".
        out.clear();
        size_t pos = 0;
        while (true) {
            size_t open = raw.find("${", pos);
            if (open == std::string_view::npos) break;
            size_t close = raw.find('}', open + 2);
            if (close == std::string_view::npos) return "${ without its }";
            std::string name(raw.substr(open + 2, close - open - 2));
            auto it = values_.find(name);
            if (it == values_.end()) return "nothing is set as '" + name + "'";
            out.append(raw.substr(pos, open - pos)).append(it->second);
            // Set lines are substituted too, so "set a ${a}${a}" doubles the value each time it
            // runs. This limit stops that growth.
            if (out.size() > kMaxIncludedBytes) return "the line grows too long";
            pos = close + 1;
        }
        out.append(raw.substr(pos));
        return {};
    }

    bool parseLine(std::string_view raw, int lineNumber, const std::filesystem::path& file, ParsedScript& result) {
        std::string_view line = trim(raw);
        size_t space = line.find_first_of(kBlanks);
        std::string_view name = line.substr(0, space);
        // The raw rest keeps the blanks of `type` texts; only the one separator goes.
        size_t nameStart = raw.find(name);
        // For "  type  hi" the rest starts right after the name as two blanks and hi; one blank
        // goes as the separator and the other is typed.
        std::string_view rest = raw.substr(nameStart + name.size());
        if (!rest.empty()) rest.remove_prefix(1);
        // These two come before the table because they act on the parser itself. Neither is in
        // kSyntax, so they would otherwise end as unknown commands.
        if (name == kSet) return set(trim(rest), lineNumber, result);
        if (name == kInclude) return include(trim(rest), lineNumber, file, result);
        const Syntax* syntax = builtIn(name);
        // A built-in command wins over an extra one of the same name. Extra commands get their
        // words unchecked, whatever their number.
        if (!syntax && std::find(extra_.begin(), extra_.end(), name) != extra_.end()) {
            result.commands.push_back(
                {ScriptCommand::Kind::Extra, commandLine(lineNumber), {}, std::string(name), words(rest)});
            return true;
        }
        if (!syntax) return failAt(lineNumber, "unknown command '" + std::string(name) + "'", result);
        ScriptCommand command{syntax->kind, commandLine(lineNumber), {}, {}, {}};
        if (std::string message = parseArguments(*syntax, rest, command); !message.empty())
            return failAt(lineNumber, message, result);
        result.commands.push_back(std::move(command));
        return true;
    }

    bool set(std::string_view rest, int lineNumber, ParsedScript& result) {
        size_t space = rest.find_first_of(kBlanks);
        std::string_view name = rest.substr(0, space);
        // The rest is already trimmed, so a blank in it means that a value follows. Without one
        // there is only a name, which is refused.
        if (name.empty() || space == std::string_view::npos || !std::all_of(name.begin(), name.end(), isNameCharacter))
            return failAt(lineNumber, "set needs a name (letters, digits, _) and a value", result);
        // A later set of the same name replaces the value. The map is shared by all files of the
        // run, so a set in an included file still holds after the include.
        values_[std::string(name)] = std::string(trim(rest.substr(space)));
        return true;
    }

    bool include(std::string_view rest, int lineNumber, const std::filesystem::path& file, ParsedScript& result) {
        if (rest.empty()) return failAt(lineNumber, "include needs a file", result);
        if (!read_) return failAt(lineNumber, "include needs a script read from a file", result);
        // The top script is on the stack too: nine entries are it and eight nested includes, and
        // the next one is refused.
        if (stack_.size() > kMaxIncludeDepth)
            return failAt(lineNumber, "includes nest deeper than " + std::to_string(kMaxIncludeDepth), result);
        // The path is taken from the folder of the including file and normalised, so that
        // steps/../a.txt and a.txt compare equal in the cycle check.
        std::filesystem::path included = (file.parent_path() / std::filesystem::path(rest)).lexically_normal();
        // Only files still open are on the stack, so including the same file twice in a row is no
        // cycle.
        for (const std::filesystem::path& open : stack_)
            if (open == included) return failAt(lineNumber, "include of " + std::string(rest) + " is a cycle", result);
        if (++includes_ > kMaxIncludes)
            return failAt(lineNumber, "more than " + std::to_string(kMaxIncludes) + " includes", result);
        std::optional<std::string> text = read_(included.string());
        if (!text) return failAt(lineNumber, "cannot read " + included.string(), result);
        if (text->size() > kMaxIncludedBytes) return failAt(lineNumber, included.string() + " is too long", result);
        readInAll_ += text->size();
        if (readInAll_ > kMaxIncludedInAll)
            return failAt(lineNumber,
                          "the included files pass " + std::to_string(kMaxIncludedInAll >> 20) + " MiB in all", result);
        // Commands from this index on are the ones the include adds.
        const size_t first = result.commands.size();
        stack_.push_back(included);
        bool ok = parseText(*text, included, result);
        // Popped before the outcome is looked at, so the stack size below tells where the include
        // line itself stands.
        stack_.pop_back();
        if (!ok) {
            if (stack_.size() > 1) {
                // Nested: this file's include line names where it went wrong.
                result.error->message = "in " + stack_.back().filename().string() + " line " +
                                        std::to_string(lineNumber) + ": " + result.error->message;
            } else {
                result.error->line = lineNumber;
            }
            return false;
        }
        // Only the outermost include fills in lines, which covers the commands of nested files as
        // well.
        if (stack_.size() == 1)
            for (size_t i = first; i < result.commands.size(); ++i) result.commands[i].line = lineNumber;
        return true;
    }

    const std::vector<std::string>& extra_;
    ScriptFileReader read_;
    std::vector<std::filesystem::path> stack_;
    // Only grows: closing a file does not give its bytes back.
    size_t readInAll_ = 0;
    int includes_ = 0;
    std::map<std::string, std::string> values_;
};

}  // namespace

// Extra commands are not counted as built in. The two names the parser handles itself are added
// because the table lacks them.
bool isBuiltInCommand(std::string_view name) { return builtIn(name) != nullptr || name == kInclude || name == kSet; }

// Commands read before a bad line stay in the result, so look at its error before running them.
ParsedScript parseScript(std::string_view text, const std::vector<std::string>& extraCommands,
                         const ScriptSource& source) {
    ParsedScript result;
    Parser parser(extraCommands, source);
    // Normalised the same way as included paths, or an include of the top script itself could slip
    // past the cycle check.
    std::filesystem::path file = std::filesystem::path(source.path).lexically_normal();
    parser.openFile(file);
    parser.parseText(text, file, result);
    return result;
}

}  // namespace eng
