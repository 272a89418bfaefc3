// The settings store: entries in memory, the file written whole on flush
// (see settings_store.h; the file format is in settings_xml.h).
#include "engine/services/settings_store.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/settings_xml.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace eng {
namespace {

// Keeps typed settings in a sorted map and moves them to and from one XML file. open() settles the
// folder lock, then load() parses the file and, when the store may write and something did not
// read, renames the file aside and rewrites what survived. Getters and setters touch only the map;
// flush() replaces the file and tells the syncer, and syncToDisk() flushes pending changes and
// waits for the disk. blocked_ is the shared gate: once set, flush() refuses until the next
// open().
bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// get_if matches the exact type and converts nothing: after setInt("n", 3), getFloat("n", 1) gives
// 1.
template <typename T>
T typedOr(const SettingsStore::Value* value, T fallback) {
    if (value)
        if (const T* typed = std::get_if<T>(value)) return *typed;
    return fallback;
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

void SettingsStore::open(const std::string& filePath, Access access, std::string_view holder) {
    syncer_.syncNow();  // the previous file's last saves
    path_ = filePath;
    access_ = access;
    values_.clear();
    dirty_ = false;
    // Starts afresh for each file; takeLock() and load() only ever raise it.
    blocked_ = access == Access::ReadOnly;
    damage_.clear();
    lockHolder_.clear();
    // The lock is sought before the file is read, so once obtained it covers the load and any
    // rename and rewrite that follow.
    if (access == Access::Write)
        takeLock(holder);
    else
        lock_.release();
    load();
}

void SettingsStore::takeLock(std::string_view holder) {
    const std::string folder = atomic_file::folderOf(path_);
    if (lock_.acquire(folder, holder, lockWait_)) return;
    // Without contention holder() carries the reason for the failure, and the store stays
    // writable.
    if (!lock_.contended()) {
        // A folder that cannot hold the lock file cannot hold the save either; flush() will say so.
        log::warning("SettingsStore: cannot lock %s: %s", folder.c_str(), lock_.holder().c_str());
        return;
    }
    blocked_ = true;
    // A non-empty name marks the lock as the cause, which is how flush() picks its message.
    lockHolder_ = lock_.holder();
    log::error("SettingsStore: %s is in use by %s; changes will not be saved", folder.c_str(), lockHolder_.c_str());
}

void SettingsStore::load() {
    // lstat does not follow links, so a dangling link counts as existing and is reported as
    // unreadable below, not taken for a first start.
    if (!pathExists(path_)) return;  // first start
    struct stat info;
    std::ifstream in;
    // stat follows links, so a link to a regular file passes. A folder or a pipe is never opened;
    // opening a pipe that has no writer would hang.
    if (::stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) in.open(path_, std::ios::binary);
    if (!in.is_open()) {
        blocked_ = true;
        damage_.push_back("not a readable file");
        log::error("SettingsStore: cannot read %s (not a readable file); changes will not be saved", path_.c_str());
        return;
    }
    std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        blocked_ = true;
        damage_.push_back("cannot be read");
        log::error("SettingsStore: cannot read %s; changes will not be saved", path_.c_str());
        return;
    }
    settings_xml::Values loaded;
    settings_xml::ReadProblems problems = settings_xml::read(xml, loaded);
    if (!problems.fatal.empty()) {
        loaded.clear();
        damage_.push_back(problems.fatal);
    }
    for (const std::string& dropped : problems.dropped) {
        damage_.push_back(dropped);
        log::error("SettingsStore: an entry of %s does not parse (%s); dropped", path_.c_str(), dropped.c_str());
    }
    // Must come before setAside(), whose log line looks at values_, and before flush(), which
    // writes it.
    values_ = std::move(loaded);
    // A read-only store keeps the entries that read but leaves the damaged file where it is.
    if (problems.whole() || access_ == Access::ReadOnly) return;
    // When the rename fails, setAside() has set blocked_: the entries can be read but not saved.
    if (!setAside(problems.fatal.empty() ? "entries dropped" : problems.fatal)) return;
    // The entries that did read go back under the file's name at once, so the set-aside copy stays the only
    // difference and a crash now still finds them.
    if (!values_.empty()) {
        // If this flush fails, dirty_ stays true and syncToDisk() tries again. With no entries
        // left, the path stays absent until a later flush.
        dirty_ = true;
        flush();
    }
}

// Keeps the damaged file's bytes under a new name instead of ever writing over them.
bool SettingsStore::setAside(const std::string& reason) {
    // rename() would silently replace an existing target, so a free name is searched for: if the
    // name ending in 500 is taken, 500-1 is tried, then 500-2.
    const std::string base = path_ + ".corrupt-" + std::to_string(Clock::instance().now());
    std::string target = base;
    for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        blocked_ = true;
        log::error("SettingsStore: %s does not parse (%s) and cannot be set aside: %s; changes will not be saved",
                   path_.c_str(), reason.c_str(), std::strerror(errno));
        return false;
    }
    log::error("SettingsStore: %s does not parse (%s); set aside as %s, %s", path_.c_str(), reason.c_str(),
               target.c_str(), values_.empty() ? "starting empty" : "keeping the entries that read");
    return true;
}

// The map's transparent comparator looks up a string_view without building a string. The pointer
// holds until the entry is erased or the map is cleared or replaced.
const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// A key may change type: setInt() over a string leaves an int. The store becomes dirty even when
// the value is the same.
void SettingsStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    dirty_ = true;
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const { return typedOr(find(key), defaultValue); }
int SettingsStore::getInt(std::string_view key, int defaultValue) const { return typedOr(find(key), defaultValue); }
float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    return typedOr(find(key), defaultValue);
}
double SettingsStore::getDouble(std::string_view key, double defaultValue) const {
    return typedOr(find(key), defaultValue);
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (const Value* value = find(key))
        if (const std::string* text = std::get_if<std::string>(value)) return *text;
    return std::string(defaultValue);
}

void SettingsStore::setBool(std::string_view key, bool value) { set(key, value); }
void SettingsStore::setInt(std::string_view key, int value) { set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, value); }
void SettingsStore::setDouble(std::string_view key, double value) { set(key, value); }
// The text is copied into an owned string, since Value has no alternative that holds a view.
void SettingsStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool SettingsStore::has(std::string_view key) const { return find(key) != nullptr; }

void SettingsStore::remove(std::string_view key) {
    auto it = values_.find(key);
    // Removing a missing key leaves dirty_ alone, so it causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

// The next flush writes an empty map; the file is not deleted.
void SettingsStore::clear() {
    values_.clear();
    dirty_ = true;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> list;
    list.reserve(values_.size());
    for (const auto& [key, value] : values_) list.push_back({key, value});
    return list;
}

// Writes the whole map whether or not it is dirty. Every failure returns false and leaves dirty_
// as it was.
bool SettingsStore::flush() {
    if (path_.empty()) {
        log::error("SettingsStore: flush before open");
        return false;
    }
    if (blocked_) {
        if (access_ == Access::ReadOnly)
            log::error("SettingsStore: %s was opened read-only", path_.c_str());
        else if (!lockHolder_.empty())
            log::error("SettingsStore: not saving %s, which is in use by %s", path_.c_str(), lockHolder_.c_str());
        else
            log::error("SettingsStore: not saving over %s, which could not be read", path_.c_str());
        return false;
    }
    if (!atomic_file::replace(path_, settings_xml::write(values_))) return false;
    // Cleared only after the replace succeeded; the syncer hears of the path once the new file is
    // in place.
    dirty_ = false;
    syncer_.changed(path_);
    return true;
}

bool SettingsStore::syncToDisk() {
    if (dirty_ && !flush()) return false;
    // Reached with nothing pending: a store that is blocked or was never opened still answers
    // false.
    if (path_.empty() || blocked_) return false;
    // Nothing is pending and no file exists, so there is nothing to sync and that counts as
    // success.
    if (!pathExists(path_)) return true;
    return syncer_.syncNow();
}

}  // namespace eng
