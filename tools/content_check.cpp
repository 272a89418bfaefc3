// Loading, checking and placing the content's problems; see content_check.h.
#include "tools/content_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "conversation/content_library.h"
#include "conversation/content_validator.h"
#include "engine/app/application.h"
#include "engine/base/utf8.h"
#include "engine/services/json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// The content files are under 1 MiB (the parser's limit); a larger one is not placed.
constexpr size_t kMaxPlacedFile = 1u << 20;
// A long line (a whole script on one line) is shown this many characters either side of the place.
constexpr int kContextCharacters = 40;

// Terminal cells of a character: two for the wide East Asian forms the scripts are written in.
int cells(char32_t c) {
    // The ranges include both ends. 中 (0x4E2D) lies between 0x2E80 and 0xA4CF and takes 2 cells;
    // the cut mark … (0x2026) lies in none and takes 1.
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// Fills in line, column, source line and caret from a byte offset; the caller sets the problem
// itself. The offset has to be at the start of a character, because the line is split there and
// both halves are decoded separately.
void place(PlacedProblem& p, std::string_view text, size_t offset) {
    // An offset past the end is taken as the end of the text.
    offset = std::min(offset, text.size());
    const size_t lineStart = text.rfind('\n', offset == 0 ? std::string_view::npos : offset - 1);
    const size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    // npos is larger than any size, so a last line without a newline ends with the text.
    const size_t end = std::min(text.find('\n', offset), text.size());
    p.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin), '\n'));

    std::u32string before = eng::utf8::decode(text.substr(begin, offset - begin));
    std::u32string after = eng::utf8::decode(text.substr(offset, end - offset));
    // Taken before the cut below, so the column counts from the real start of the line even when
    // only its last 40 characters are shown.
    p.column = static_cast<int>(before.size()) + 1;
    std::u32string shown;
    if (static_cast<int>(before.size()) > kContextCharacters) {
        shown = U"…";
        // Drops from the front and keeps the characters next to the place.
        before.erase(before.begin(), before.end() - kContextCharacters);
    }
    shown.append(before.begin(), before.end());
    // The caret is the width of what precedes the place, the cut mark included, so it has to be
    // summed before `after` is appended.
    p.caret = 0;
    for (char32_t c : shown) p.caret += c == '\t' ? 1 : cells(c);
    const bool cut = static_cast<int>(after.size()) > kContextCharacters;
    if (cut) after.resize(kContextCharacters);
    shown.append(after.begin(), after.end());
    if (cut) shown += U"…";
    p.sourceLine.clear();
    // The \r of a Windows line ending is left out: printed, it would send the terminal back to the
    // start of the line.
    for (char32_t c : shown) p.sourceLine += c == '\r' ? std::string() : eng::utf8::encode(c);
}

// A file that cannot be opened and one over the limit both give nullopt, and placeProblems then
// leaves its problems without a place.
std::optional<std::string> readPlainFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    // The loop stops once the text has passed the limit, so a huge file costs at most the limit
    // and one buffer more.
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kMaxPlacedFile) text.append(buf, n);
    std::fclose(f);
    if (text.size() > kMaxPlacedFile) return std::nullopt;
    return text;
}

// The empty name is what tells PathScanner::find to take the step as an index.
struct PathStep {
    std::string name;  // a member name; empty for an index
    size_t index = 0;
};

// "b[1].c" becomes the member b, the index 1 and the member c. A malformed index gives nullopt,
// which the caller reports as not found.
std::optional<std::vector<PathStep>> splitPath(std::string_view path) {
    // A field may carry a note after its path, as in "b (count)"; only the part before it is a
    // path.
    if (const size_t note = path.find(" ("); note != std::string_view::npos) path = path.substr(0, note);
    std::vector<PathStep> steps;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
        } else if (path[i] == '[') {
            const size_t close = path.find(']', i);
            // Refuses a bracket that is never closed and an empty pair.
            if (close == std::string_view::npos || close == i + 1) return std::nullopt;
            PathStep step;
            for (size_t k = i + 1; k < close; ++k) {
                if (!std::isdigit(static_cast<unsigned char>(path[k]))) return std::nullopt;
                step.index = step.index * 10 + static_cast<size_t>(path[k] - '0');
            }
            steps.push_back(step);
            i = close + 1;
        } else {
            const size_t stop = path.find_first_of(".[", i);
            // Without a further separator stop is npos, and substr cuts the oversized length at
            // the end of the path.
            steps.push_back({std::string(path.substr(i, stop - i)), 0});
            i = stop == std::string_view::npos ? path.size() : stop;
        }
    }
    return steps;
}

// A scanner that walks down a JSON text along a path, skipping whatever is off it.
class PathScanner {
public:
    explicit PathScanner(std::string_view text) : text_(text) {}

    // at_ moves only forward and is not reset, so a scanner serves for one path. Each step leaves
    // it on the first character of the value entered, where the next step begins.
    size_t find(const std::vector<PathStep>& steps) {
        skipBlanks();
        for (const PathStep& step : steps) {
            if (at_ >= text_.size()) return std::string_view::npos;
            const bool found = step.name.empty() ? enterElement(step.index) : enterMember(step.name);
            if (!found) return std::string_view::npos;
        }
        return at_ < text_.size() ? at_ : std::string_view::npos;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // On success the blanks on both sides are skipped too, so after a colon at_ is on the value
    // itself. On failure only leading blanks are passed, and the caller can try something else.
    bool take(char c) {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        skipBlanks();
        return true;
    }
    // A string at at_, left behind; its raw text (escapes as written) in out.
    bool string(std::string* out = nullptr) {
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        // The loop below passes a backslash together with the character after it, so an escaped
        // quote does not end the string.
        const size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2u : 1u;
        // A backslash as the last character takes at_ one past the end, so the test has to be >=
        // and not ==.
        if (at_ >= text_.size()) return false;
        if (out) *out = std::string(text_.substr(start, at_ - start));
        ++at_;
        return true;
    }
    // Any value, nested ones counted by their brackets.
    bool skipValue() {
        skipBlanks();
        // Strings are skipped whole, so brackets inside them do not change the depth. The loop
        // ends when depth is back at 0, which for a plain value is after one pass.
        int depth = 0;
        do {
            if (at_ >= text_.size()) return false;
            const char c = text_[at_];
            if (c == '"') {
                if (!string()) return false;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++at_;
            } else if (c == '}' || c == ']') {
                // A closing bracket here means that there is no value where one was due.
                if (depth == 0) return false;
                --depth;
                ++at_;
            } else if (depth == 0) {
                // A number or a word such as null ends at a comma, a closing bracket or a blank,
                // which stays for the caller.
                while (at_ < text_.size() && std::string_view(",}] \t\r\n").find(text_[at_]) == std::string_view::npos)
                    ++at_;
            } else {
                ++at_;
            }
        } while (depth > 0);
        skipBlanks();
        return true;
    }
    // Compares the key as written, escapes included. If a name occurs twice, the first one is
    // entered.
    bool enterMember(const std::string& name) {
        if (!take('{')) return false;
        while (at_ < text_.size() && text_[at_] != '}') {
            std::string key;
            if (!string(&key) || !take(':')) return false;
            if (key == name) return true;
            if (!skipValue()) return false;
            // The result is ignored because the last member has no comma behind it.
            take(',');
        }
        return false;
    }
    bool enterElement(size_t index) {
        if (!take('[')) return false;
        // For index 1 the first value is skipped at i = 0 and at_ is on the second when i reaches
        // 1. An index past the end meets the closing bracket and fails.
        for (size_t i = 0; at_ < text_.size() && text_[at_] != ']'; ++i) {
            if (i == index) return true;
            if (!skipValue()) return false;
            take(',');
        }
        return false;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The caret of a placeholder problem stands on the placeholder the message
// names, when it is written as it stands within the text's line.
size_t placeholderOffset(std::string_view text, size_t valueOffset, std::string_view message) {
    // Takes the first {...} from the message. With a value at offset 10 reading "Hi {nmae}",
    // quotes included, the result is 14; without braces in the message it stays 10.
    const size_t open = message.find('{');
    const size_t close = message.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) return valueOffset;
    const size_t at = text.find(message.substr(open, close - open + 1), valueOffset);
    // On a last line this is npos, which is above any position found, so the comparison below
    // still holds.
    const size_t lineEnd = text.find('\n', valueOffset);
    return at != std::string_view::npos && at < lineEnd ? at : valueOffset;
}

}  // namespace

size_t jsonPathOffset(std::string_view text, std::string_view path) {
    const std::optional<std::vector<PathStep>> steps = splitPath(path);
    if (!steps) return std::string_view::npos;
    return PathScanner(text).find(*steps);
}

std::string shippedContentRoot() {
    return (std::filesystem::path(eng::Application::executableDir()) / "content").string();
}

ContentCheck placeProblems(std::vector<ContentProblem> problems) {
    ContentCheck check;
    // The code is not part of the key: two problems with the same file, field and message are one,
    // and the first is kept.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    // Each file is read once however many problems it has; a failed read is remembered as well and
    // not tried again.
    std::map<std::string, std::optional<std::string>> texts;
    for (ContentProblem& problem : problems) {
        if (!seen.insert({problem.file, problem.field, problem.message}).second) continue;
        PlacedProblem placed;
        auto [it, added] = texts.try_emplace(problem.file);
        if (added) it->second = readPlainFile(problem.file);
        if (it->second) {
            // An offset that comes with the problem goes before a search by its field.
            size_t offset = problem.offset.value_or(std::string_view::npos);
            if (offset == std::string_view::npos && !problem.field.empty())
                offset = jsonPathOffset(*it->second, problem.field);
            if (problem.code == "placeholder" && offset != std::string_view::npos)
                offset = placeholderOffset(*it->second, offset, problem.message);
            place(placed, *it->second, offset == std::string_view::npos ? 0 : offset);
        }
        (problem.warning ? check.warnings : check.errors) += 1;
        // Moved only here, because the steps above still read the problem's file, field, message
        // and warning flag.
        placed.problem = std::move(problem);
        check.problems.push_back(std::move(placed));
    }
    return check;
}

ContentCheck checkContent(const std::string& root) {
    ContentLibrary& library = ContentLibrary::instance();
    // Loading comes first, both to fill the library that validateContent reads and to put its
    // problems ahead, so that of two equal ones the loader's is kept.
    std::vector<ContentProblem> problems = library.load(root.empty() ? shippedContentRoot() : root);
    for (ContentProblem& p : validateContent(library)) problems.push_back(std::move(p));
    return placeProblems(std::move(problems));
}

// The tests take this layout apart by its four spaces of indent, so a change here has to be made
// there too.
std::string placedProblemText(const PlacedProblem& p) {
    std::string out = p.problem.file;
    if (p.line > 0) out += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    out += p.problem.warning ? ": warning[" + p.problem.code + "]: " : ": error: ";
    if (!p.problem.field.empty()) out += p.problem.field + ": ";
    out += p.problem.message + "\n";
    // The same indent on both lines keeps the caret under its character, since p.caret counts
    // terminal cells.
    if (p.line > 0) out += "    " + p.sourceLine + "\n    " + std::string(static_cast<size_t>(p.caret), ' ') + "^\n";
    return out;
}

std::string contentCheckJson(const ContentCheck& check) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // The length is passed along, so a value with a zero byte in it is not cut short there.
    auto text = [&w](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    w.Key("errors");
    w.Int(check.errors);
    w.Key("warnings");
    w.Int(check.warnings);
    w.Key("problems");
    w.StartArray();
    // Problems without a place are written with the same members as the others, so a reader of the
    // JSON need not test whether a key exists.
    for (const PlacedProblem& p : check.problems) {
        w.StartObject();
        text("file", p.problem.file);
        w.Key("line");
        w.Int(p.line);
        w.Key("column");
        w.Int(p.column);
        text("severity", p.problem.warning ? "warning" : "error");
        text("code", p.problem.code);
        text("field", p.problem.field);
        text("message", p.problem.message);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}
