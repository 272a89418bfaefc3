// The save inspector; see save_tool.h.
#include "tools/save_tool.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "engine/base/log.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "storage/data_encryptor.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"
#include "tools/usage.h"

namespace {

// Reads, changes or lists saved settings from the command line. runSaveTool parses the arguments
// into a Request and checks the value text against the type before it loads the configuration and
// opens the settings store, so a usage error returns before either. load and save dereference the
// parsed values without a test and rely on that earlier readsAs check. The set command opens the
// store for writing and must pass both lock checks before it saves and flushes, while get and dump
// open it read-only and finish with the damage report.
constexpr int kWriteFailed = 1;
constexpr int kDamaged = 3;

enum class Type { String, Int, Bool, Float, Double };

struct Request {
    std::string dataDir;
    std::string configFile;
    std::vector<std::string> words;  // command, KEY, VALUE
    Type type = Type::String;
    // Unset differs from empty: with --type int, a missing --default becomes 0, but an explicitly
    // empty one fails readsAs and is a usage error.
    std::optional<std::string> defaultText;
    bool plain = false;
};

constexpr const char* kUsageText =
    "usage: heartline save [--data-dir DIR] [--config FILE] get KEY [--type string|int|bool|float|double] "
    "[--default VALUE] [--plain]\n"
    "       heartline save [--data-dir DIR] [--config FILE] set KEY VALUE [--type ...] [--plain]\n"
    "       heartline save [--data-dir DIR] [--config FILE] dump\n";

std::optional<Type> typeNamed(std::string_view name) {
    if (name == "string") return Type::String;
    if (name == "int") return Type::Int;
    if (name == "bool") return Type::Bool;
    if (name == "float") return Type::Float;
    if (name == "double") return Type::Double;
    return std::nullopt;
}

// Accepts the text only if from_chars consumes all of it: "12x" stops at the x, and "+5", a
// leading space or a number beyond the range of int fail as well.
std::optional<int> intValue(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<bool> boolValue(const std::string& text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

// A finite number: "1e999" or "nan" would be saved as something else than what was asked.
std::optional<double> realValue(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, because strtod leaves end at the terminator there and
    // returns 0, which would pass as a number. "1.5x" leaves end at the x and is refused.
    if (text.empty() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// 1e39 is finite as a double but above the largest float, about 3.4e38; casting it to float in
// load or save would be undefined.
bool fitsFloat(double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// Whether text reads completely as a value of type.
bool readsAs(Type type, const std::string& text) {
    switch (type) {
        case Type::String: return true;
        case Type::Int: return intValue(text).has_value();
        case Type::Bool: return boolValue(text).has_value();
        case Type::Float: return realValue(text) && fitsFloat(*realValue(text));
        case Type::Double: return realValue(text).has_value();
    }
    return false;
}

// Fills r from the arguments; the text of the first problem otherwise.
std::string parse(int argc, char** argv, Request& r) {
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        bool takesValue = arg == "--data-dir" || arg == "--config" || arg == "--type" || arg == "--default";
        // Checked once for the four options that take a value, so each argv[++i] below stays
        // within argc.
        if (takesValue && i + 1 >= argc) return arg + " needs a value";
        if (arg == "--data-dir") {
            r.dataDir = argv[++i];
        } else if (arg == "--config") {
            r.configFile = argv[++i];
        } else if (arg == "--type") {
            std::string name = argv[++i];
            auto type = typeNamed(name);
            if (!type) return "unknown --type '" + name + "' (string, int, bool, float or double)";
            r.type = *type;
        } else if (arg == "--default") {
            r.defaultText = argv[++i];
        } else if (arg == "--plain") {
            r.plain = true;
        } else if (arg.size() > 2 && arg.starts_with("--")) {
            return "unknown option " + arg;
        } else {
            // Words with a single dash land here, so "set KEY -5" works with a negative number.
            // Options may stand before, between or after the words.
            r.words.push_back(arg);
        }
    }
    const std::string command = r.words.empty() ? "" : r.words[0];
    // The number of words each command needs, itself included; 0 marks no command or an unknown
    // one. "set volume" has 2 of 3 words and reports a missing VALUE, while "get" alone has 1 of 2
    // and reports a missing KEY.
    const size_t expected = command == "get" ? 2 : command == "set" ? 3 : command == "dump" ? 1 : 0;
    if (expected == 0) return command.empty() ? "no command" : "unknown command '" + command + "'";
    if (r.words.size() < expected) return command + ": missing " + (r.words.size() == 1 ? "KEY" : "VALUE");
    if (r.words.size() > expected) return command + ": unexpected '" + r.words[expected] + "'";
    return {};
}

// Uses the stream's default precision of six significant digits, so get and dump show 0.1234567 as
// 0.123457.
template <class T>
std::string streamed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// What DataManager::loadData gives for a default of the type, as get prints it.
// The texts have been checked with readsAs.
std::string load(const std::string& key, Type type, const std::string& defaultText, bool encrypt) {
    auto* data = DataManager::getInstance();
    switch (type) {
        case Type::String: return data->loadData(key, defaultText, encrypt);
        case Type::Int: return streamed(data->loadData(key, *intValue(defaultText), encrypt));
        // Spelled out because streamed would print a bool as 1 or 0.
        case Type::Bool: return data->loadData(key, *boolValue(defaultText), encrypt) ? "true" : "false";
        case Type::Float: return streamed(data->loadData(key, static_cast<float>(*realValue(defaultText)), encrypt));
        case Type::Double: return streamed(data->loadData(key, *realValue(defaultText), encrypt));
    }
    return {};
}

// The C++ type of the argument tells saveData what to store, hence the cast for float. The text
// must have passed readsAs with the same type; otherwise an empty optional is dereferenced.
void save(const std::string& key, Type type, const std::string& text, bool encrypt) {
    auto* data = DataManager::getInstance();
    switch (type) {
        case Type::String: data->saveData(key, text, encrypt); break;
        case Type::Int: data->saveData(key, *intValue(text), encrypt); break;
        case Type::Bool: data->saveData(key, *boolValue(text), encrypt); break;
        case Type::Float: data->saveData(key, static_cast<float>(*realValue(text)), encrypt); break;
        case Type::Double: data->saveData(key, *realValue(text), encrypt); break;
    }
}

// Keeps a dump entry on one line with one real tab between key and value. The backslash is escaped
// too, so that a line feed (\n) stays distinct from a backslash followed by an n (\\n).
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string dumpValue(const std::string& key, const eng::SettingsStore::Value& value) {
    if (const auto* b = std::get_if<bool>(&value)) return std::string("(plain) ") + (*b ? "true" : "false");
    if (const auto* i = std::get_if<int>(&value)) return "(plain) " + streamed(*i);
    if (const auto* f = std::get_if<float>(&value)) return "(plain) " + streamed(*f);
    if (const auto* d = std::get_if<double>(&value)) return "(plain) " + streamed(*d);
    // The other alternatives have returned above; std::get would throw if the variant held
    // anything but a string here.
    const std::string& stored = std::get<std::string>(value);
    const keys::KeyFormat* entry = keys::describe(key);
    // A key catalogued as plain is printed as stored, without trying to decrypt it.
    if (entry && !entry->encrypted) return "(plain) " + stored;
    const std::string& valueKey = config::Configuration::instance().values().valueKey;
    // This also tries strings whose key is not in the catalogue. If decryption fails, such a
    // string is taken as plain, while a catalogued key that should be encrypted is marked
    // undecryptable.
    if (auto text = DataEncryptor::getInstance()->tryDecrypt(stored, valueKey)) return *text;
    return (entry ? "(undecryptable) " : "(plain) ") + stored;
}

void dump() {
    for (const auto& entry : eng::SettingsStore::instance().entries())
        std::cout << escaped(entry.key) << '\t' << escaped(dumpValue(entry.key, entry.value)) << '\n';
}

// The value given to set, or the default of get: the type's empty value when none is given.
std::string valueText(const Request& r) {
    if (r.words[0] == "set") return r.words[2];
    if (r.defaultText) return *r.defaultText;
    // "0" reads as a valid int, bool (false), float and double, so a get without --default passes
    // the readsAs check for each type.
    return r.type == Type::String ? "" : "0";
}

int usageError(const std::string& message) { return tool_usage::error("heartline save", message, kUsageText); }

}  // namespace

int runSaveTool(int argc, char** argv) {
    if (tool_usage::asksForHelp(argc, argv)) return tool_usage::help(kUsageText);
    Request r;
    if (std::string problem = parse(argc, argv, r); !problem.empty()) return usageError(problem);
    const std::string& command = r.words[0];
    const std::string text = valueText(r);
    if (!readsAs(r.type, text)) return usageError("'" + text + "' is not a valid value of that --type");

    // The tool's output is its answer; the engine's informational lines would only get in the way.
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    // The game's own data folder unless told otherwise: the engine's writable directory.
    const std::string dataDir = r.dataDir.empty() ? eng::FileUtils::instance().writablePath() : r.dataDir;
    // Has to come before the store is used: dumpValue takes the key for decrypting from this
    // configuration.
    config::Configuration::instance().loadAtStart(r.configFile, dataDir);
    auto& store = eng::SettingsStore::instance();
    if (command == "set") {
        std::error_code ignored;
        std::filesystem::create_directories(dataDir, ignored);
        storage::openSettingsStore(dataDir, eng::SettingsStore::Access::Write, "heartline save set");
        // Both lock checks stand before save, so a run that did not get the lock leaves without
        // changing a value.
        if (!store.lockHolder().empty()) {
            const bool game = store.lockHolder() == "the game";
            std::cerr << "heartline save: " << (game ? "the game is running" : store.lockHolder() + " is writing")
                      << " on " << dataDir << "; nothing was changed (quit it and try again)\n";
            return kWriteFailed;
        }
        if (!store.lockError().empty()) {
            std::cerr << "heartline save: cannot lock " << dataDir << ": " << store.lockError()
                      << "; nothing was changed\n";
            return kWriteFailed;
        }
        save(r.words[1], r.type, text, !r.plain);
        // Success is reported only after the flush; a failed write ends with status 1.
        if (!store.flush()) {
            std::cerr << "heartline save: cannot write " << store.path() << '\n';
            return kWriteFailed;
        }
        return 0;
    }
    storage::openSettingsStore(dataDir, eng::SettingsStore::Access::ReadOnly);
    if (command == "get") std::cout << load(r.words[1], r.type, text, !r.plain) << '\n';
    if (command == "dump") dump();
    // The answer is already on standard output by now, so a damaged file still yields what could
    // be read, with the details on standard error and status 3.
    if (store.damage().empty()) return 0;
    std::cerr << "heartline save: " << store.path() << " is damaged; shown is what could be read:\n";
    for (const std::string& problem : store.damage()) std::cerr << "  " << problem << '\n';
    return kDamaged;
}
