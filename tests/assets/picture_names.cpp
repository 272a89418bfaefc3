// Reading the picture manifest and picture names; see picture_names.h.
#include "picture_names.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Turns the picture manifest into plain lists of names and finds picture names in source text.
// Loading reads and parses the file, then multiplies each entry out over its genders, numbers and
// states into one map from path to size. The number format is handled in one place, shared by the
// manifest's families and by expandFormat's callers. The other two functions work on text alone:
// one makes a regular expression from a name format, the other scans C++ source for string
// literals. Unreadable files, parse errors and duplicate pictures are reported by exceptions.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// Group 1 matches only for the padded form, which tells withNumber whether to write 7 as 07 or 7.
// In "0%d" the zero is ordinary text.
const std::regex kNumberFormat("%(02)?d");

std::string withNumber(const std::string& format, int n) {
    std::smatch m;
    if (!std::regex_search(format, m, kNumberFormat)) return format;
    char digits[16];
    std::snprintf(digits, sizeof digits, m[1].matched ? "%02d" : "%d", n);
    // Only the first number format is filled in, so a name can vary by one number.
    return m.prefix().str() + digits + m.suffix().str();
}

std::vector<std::string> stringList(const rapidjson::Value& v) {
    std::vector<std::string> out;
    for (const auto& s : v.GetArray()) out.emplace_back(s.GetString());
    return out;
}

// One manifest entry: "{g}" by "genders", a number format by "numbers",
// "%s" by "states".
void expandEntry(const rapidjson::Value& e, std::map<std::string, PictureSize>& out) {
    const std::string path = e["path"].GetString();
    const PictureSize size{e["size"][0].GetInt(), e["size"][1].GetInt()};
    // One empty string, not an empty list, keeps the loops below running once for a path without
    // the placeholder.
    std::vector<std::string> genders{""};
    if (path.find("{g}") != std::string::npos) {
        const std::string letters = e.HasMember("genders") ? e["genders"].GetString() : "MF";
        genders.clear();
        for (char c : letters) genders.emplace_back(1, c);
    }
    std::vector<std::string> states{""};
    if (path.find("%s") != std::string::npos) states = stringList(e["states"]);
    int first = 0, last = 0;
    // A path with a number format must come with "numbers", since rapidjson asserts on a missing
    // member; without a format, expandFormat ignores the 0..0 range.
    if (std::regex_search(path, kNumberFormat)) {
        first = e["numbers"][0].GetInt();
        last = e["numbers"][1].GetInt();
    }
    for (const auto& g : genders) {
        // Two genders, numbers 1 to 3 and two states give 2 x 3 x 2 = 12 paths, each with the same
        // size.
        for (const auto& name : expandFormat(replaceAll(path, "{g}", g), first, last)) {
            for (const auto& s : states) {
                const std::string p = replaceAll(name, "%s", s);
                // emplace keeps the existing entry and reports the clash, so a path reached by two
                // entries stops the load even if the sizes agree.
                if (!out.emplace(p, size).second) throw std::runtime_error("picture listed twice: " + p);
            }
        }
    }
}

}  // namespace

PictureManifest PictureManifest::load(const std::string& path) {
    const std::string text = readFile(path);
    rapidjson::Document doc;
    // The manifest is JSON with comments, which rapidjson rejects without this flag.
    doc.Parse<rapidjson::kParseCommentsFlag>(text.c_str());
    if (doc.HasParseError()) {
        throw std::runtime_error(path + ": " + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                                 std::to_string(doc.GetErrorOffset()));
    }
    PictureManifest m;
    for (const auto& e : doc["pictures"].GetArray()) expandEntry(e, m.pictures);
    for (const auto& n : doc["screenNames"].GetArray()) {
        // An entry is either a plain name or an array of format, first and last number.
        if (n.IsString()) {
            m.screenNames.emplace_back(n.GetString());
            continue;
        }
        for (const auto& name : expandFormat(n[0].GetString(), n[1].GetInt(), n[2].GetInt()))
            m.screenNames.push_back(name);
    }
    m.notPictures = stringList(doc["notPictures"]);
    for (const auto& link : doc["fonts"]["links"].GetObject())
        m.fontLinks[link.name.GetString()] = link.value.GetString();
    return m;
}

std::vector<std::string> expandFormat(const std::string& format, int first, int last) {
    if (!std::regex_search(format, kNumberFormat)) return {format};
    std::vector<std::string> out;
    // Both ends are included; a range with first above last gives an empty list.
    for (int n = first; n <= last; ++n) out.push_back(withNumber(format, n));
    return out;
}

std::regex formatPattern(const std::string& format) {
    std::string pattern;
    for (size_t i = 0; i < format.size(); ++i) {
        // Example: "a_%02d.png" becomes "a_[0-9]{2}\.png". The loop's own ++i adds the last step,
        // so i moves on by one less than the length of the format.
        if (format.compare(i, 4, "%02d") == 0) {
            pattern += "[0-9]{2}";
            i += 3;
        } else if (format.compare(i, 2, "%d") == 0) {
            pattern += "[0-9]+";
            i += 1;
        } else if (format.compare(i, 2, "%s") == 0) {
            pattern += "[A-Za-z0-9]+";
            i += 1;
        } else if (std::string("\\^$.|?*+()[]{}").find(format[i]) != std::string::npos) {
            pattern += std::string("\\") + format[i];
        } else {
            pattern += format[i];
        }
    }
    return std::regex(pattern);
}

std::vector<std::string> pictureLiterals(const std::string& source) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < source.size()) {
        // Comments are checked before quotes, so a quote inside a comment opens nothing; a "//"
        // inside a string is not seen here because the string branch consumes the whole literal.
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (source[i] == '\'') {
            // a character literal such as '"' must not open a string
            i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2)) + 1;
        } else if (source[i] == '"') {
            std::string text;
            // A line end also closes the literal, so an unmatched quote cannot swallow the rest of
            // the source.
            for (++i; i < source.size() && source[i] != '"' && source[i] != '\n'; ++i) {
                // The backslash is dropped and the next character kept, so an escaped quote
                // becomes part of the text instead of ending it.
                if (source[i] == '\\' && i + 1 < source.size()) ++i;
                text += source[i];
            }
            ++i;
            const auto ends = [&](const char* ext) {
                // The length must exceed 4, so a bare ".png" used as a suffix is not collected.
                return text.size() > 4 && text.compare(text.size() - 4, 4, ext) == 0;
            };
            if (ends(".png") || ends(".jpg")) out.push_back(text);
        } else {
            ++i;
        }
    }
    return out;
}
