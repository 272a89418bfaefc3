// The persistent key-value settings store: typed entries kept in memory and
// saved as one XML file in the Android shared-preferences format
// (<map> with <boolean>, <int>, <float>, <double>, <string> entries).
//
// flush() replaces the file atomically, so a process killed at any instant
// leaves the old or the new file, complete. syncToDisk() also fsyncs the file
// and its folder (called when the application goes to the background).
// A file that does not parse is renamed aside and logged; the store then
// starts empty and never overwrites the broken file.
//
//   auto& store = eng::SettingsStore::instance();
//   store.open(eng::FileUtils::instance().writablePath() + "settings.xml");
//   store.setInt("count", 3);
//   store.flush();
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class SettingsStore {
public:
    using Value = std::variant<bool, int, float, double, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    // The file the application opens in its writable folder.
    static constexpr std::string_view kDefaultFileName = "settings.xml";

    static SettingsStore& instance();

    // Loads the file (a missing file is an empty store). Replaces what is in memory.
    void open(const std::string& filePath);
    const std::string& path() const { return path_; }

    // A missing key, or one stored with another type, gives the default.
    bool getBool(std::string_view key, bool defaultValue = false) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0) const;
    double getDouble(std::string_view key, double defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setters change memory only; flush() writes the file.
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    void remove(std::string_view key);
    void clear();
    std::vector<Entry> entries() const;  // sorted by key

    bool flush();
    bool syncToDisk();

private:
    SettingsStore() = default;
    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    void load();
    void setAside(const std::string& reason);

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    // Set when the file on disk could not be read or set aside: flushing would destroy it.
    bool blocked_ = false;
};

}  // namespace eng
