// The settings store: entries in memory, the file written whole on flush
// (see settings_store.h; the file format is in settings_xml.h).
#include "engine/services/settings_store.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_xml.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace eng {
namespace {

// lstat does not follow links, so a dangling link counts as present: load() then reports it as
// unreadable and does not take it for a first start.
bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The stored type must match exactly, with no conversion: an int 1 asked for as a float gives the
// fallback.
template <typename T>
T typedOr(const SettingsStore::Value* value, T fallback) {
    if (value)
        if (const T* typed = std::get_if<T>(value)) return *typed;
    return fallback;
}

}  // namespace

SettingsStore& SettingsStore::instance() { return ServiceSlot<SettingsStore>::get(); }

void SettingsStore::open(const std::string& filePath, Access access, std::string_view holder) {
    // Must come before path_ changes.
    syncer_.syncNow();  // the previous file's last saves
    path_ = filePath;
    access_ = access;
    values_.clear();
    foreign_.clear();
    dirty_ = false;
    // Starts each file afresh. takeLock(), load() and setAside() can turn it on afterwards, and
    // nothing but the next open() turns it off.
    blocked_ = access == Access::ReadOnly;
    damage_.clear();
    lockHolder_.clear();
    lockError_.clear();
    if (access == Access::Write)
        takeLock(holder);
    else
        lock_.release();
    // Holding the lock, no other writer's temporary file is in flight: what is there was left by a kill.
    if (lock_.held()) {
        atomic_file::removeLeftovers(path_);
        atomic_file::removeLeftovers(backupPath());
    }
    // Read after the lock is taken, so no other writer that honours the lock changes the file
    // between this read and our first save.
    load();
}

void SettingsStore::takeLock(std::string_view holder) {
    const std::string folder = atomic_file::folderOf(path_);
    if (lock_.acquire(folder, holder, lockWait_)) return;
    // Without the lock a writer cannot know that nobody else is writing: it reads only.
    blocked_ = true;
    // Just one of lockError_ and lockHolder_ ends up filled, and flush() picks its message by
    // which one it is. The entries are still loaded and can be changed in memory.
    if (!lock_.contended()) {
        lockError_ = lock_.error();
        log::error("SettingsStore: cannot lock %s: %s; changes will not be saved", folder.c_str(), lockError_.c_str());
        return;
    }
    lockHolder_ = lock_.holder();
    log::error("SettingsStore: %s is in use by %s; changes will not be saved", folder.c_str(), lockHolder_.c_str());
}

std::string SettingsStore::backupPath() const { return path_ + std::string(kBackupSuffix); }

// The last synced save, when it reads whole.
bool SettingsStore::readBackup(settings_xml::Values& values, settings_xml::Foreign& foreign) const {
    const std::string backup = backupPath();
    struct stat info;
    if (::stat(backup.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::optional<std::string> xml = readWholeFile(backup);
    if (!xml) return false;
    // Parsed into locals, so a backup that fails leaves the caller's values as they were. One with
    // dropped entries is refused as well, not just one that does not parse.
    settings_xml::Values readValues;
    settings_xml::Foreign readForeign;
    if (!settings_xml::read(*xml, readValues, &readForeign).whole()) return false;
    values = std::move(readValues);
    foreign = std::move(readForeign);
    return true;
}

// Ends in one of four ways: the entries of a whole file, those that read from a partly damaged
// one, those of the backup when the file is missing or does not parse, or an empty store. It
// writes only while the lock is held.
void SettingsStore::load() {
    const bool present = pathExists(path_);
    std::string xml;
    if (present) {
        struct stat info;
        std::string error = "not a readable file";
        std::optional<std::string> text;
        // The type is tested before reading, since opening a pipe could block. A folder or a
        // dangling link keeps the default error text.
        if (::stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) text = readWholeFile(path_, &error);
        if (!text) {
            // The bytes may be perfectly good but out of reach just now, so saving over them is
            // blocked and the backup is not tried.
            blocked_ = true;
            damage_.push_back("cannot be read (" + error + ")");
            log::error("SettingsStore: cannot read %s (%s); changes will not be saved", path_.c_str(), error.c_str());
            return;
        }
        xml = std::move(*text);
    }
    settings_xml::Values loaded;
    settings_xml::Foreign foreign;
    settings_xml::ReadProblems problems;
    if (present) problems = settings_xml::read(xml, loaded, &foreign);
    if (!present || !problems.fatal.empty()) {
        // A power cut can leave the name on an empty or torn file (its rename on the disk before its data);
        // the backup is the last save that was synced.
        const std::string what = present ? "does not parse (" + problems.fatal + ")" : "is missing";
        if (readBackup(loaded, foreign)) {
            damage_.push_back("the file " + what + "; the backup " + backupPath() + " was read instead");
            log::error("SettingsStore: %s %s; restoring the last synced save from %s", path_.c_str(), what.c_str(),
                       backupPath().c_str());
            values_ = std::move(loaded);
            foreign_ = std::move(foreign);
            // Without the lock the restored entries stay in memory only. A missing file has
            // nothing to set aside and is written straight away; a damaged one must be renamed
            // first, or the save would replace its bytes.
            if (!lock_.held() || (present && !setAside(problems.fatal))) return;
            dirty_ = true;
            flush();
            return;
        }
        if (!present) return;  // first start
        // The parse may have filled these before it failed; such a partial result is not kept.
        loaded.clear();
        foreign.clear();
        damage_.push_back(problems.fatal);
    }
    for (const std::string& dropped : problems.dropped) {
        damage_.push_back(dropped);
        log::error("SettingsStore: an entry of %s does not parse (%s); dropped", path_.c_str(), dropped.c_str());
    }
    // Assigned before setAside(), whose log line looks at values_ to tell whether entries were
    // kept.
    values_ = std::move(loaded);
    foreign_ = std::move(foreign);
    // Only the lock's holder may rename or write: a refused writer reads only.
    if (problems.whole() || !lock_.held()) return;
    if (!setAside(problems.fatal.empty() ? "entries dropped" : problems.fatal)) return;
    // The entries that did read go back under the file's name at once, so the set-aside copy stays the only
    // difference and a crash now still finds them.
    if (!values_.empty() || !foreign_.empty()) {
        dirty_ = true;
        flush();
    }
}

// Keeps the damaged file's bytes under a new name instead of ever writing over them.
bool SettingsStore::setAside(const std::string& reason) {
    // For settings.xml at time 1700 the name is settings.xml.corrupt-1700, then
    // settings.xml.corrupt-1700-1 and -2 if those exist. The search matters because rename()
    // silently replaces an existing file.
    const std::string base = path_ + ".corrupt-" + std::to_string(Clock::instance().now());
    std::string target = base;
    for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        // The damaged file is still under its own name, so later saves are blocked to keep it.
        blocked_ = true;
        log::error("SettingsStore: %s does not parse (%s) and cannot be set aside: %s; changes will not be saved",
                   path_.c_str(), reason.c_str(), std::strerror(errno));
        return false;
    }
    log::error("SettingsStore: %s does not parse (%s); set aside as %s, %s", path_.c_str(), reason.c_str(),
               target.c_str(), values_.empty() ? "starting empty" : "keeping the entries that read");
    return true;
}

const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::set(std::string_view key, Value value) {
    // A key lives in values_ or in foreign_, not in both; otherwise the save would be handed two
    // entries for it.
    if (auto other = foreign_.find(key); other != foreign_.end()) foreign_.erase(other);
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // Set even when the value is the same as before. Nothing reaches the file until flush().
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

// Apart from typedOr() because the default comes as a string_view while the store holds a
// std::string.
std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (const Value* value = find(key))
        if (const std::string* text = std::get_if<std::string>(value)) return *text;
    return std::string(defaultValue);
}

void SettingsStore::setBool(std::string_view key, bool value) { set(key, value); }
void SettingsStore::setInt(std::string_view key, int value) { set(key, value); }
// The file cannot hold nan or inf (the next start would drop them as damage): such a value is refused.
void SettingsStore::setFloat(std::string_view key, float value) {
    // The value saved earlier under the key, if there is one, stays.
    if (!std::isfinite(value)) {
        log::error("SettingsStore: not saving %g as \"%.*s\": not a finite number", static_cast<double>(value),
                   static_cast<int>(key.size()), key.data());
        return;
    }
    set(key, value);
}
void SettingsStore::setDouble(std::string_view key, double value) {
    if (!std::isfinite(value)) {
        log::error("SettingsStore: not saving %g as \"%.*s\": not a finite number", value, static_cast<int>(key.size()),
                   key.data());
        return;
    }
    set(key, value);
}
// Stored as std::string, the type getString() looks for.
void SettingsStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

// Looks at values_ alone, so a key held in foreign_ counts as absent, although remove() does
// delete it.
bool SettingsStore::has(std::string_view key) const { return find(key) != nullptr; }

void SettingsStore::remove(std::string_view key) {
    if (auto other = foreign_.find(key); other != foreign_.end()) {
        foreign_.erase(other);
        dirty_ = true;
    }
    auto it = values_.find(key);
    // Removing a key that is in neither map leaves dirty_ alone, so it causes no needless save.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::clear() {
    values_.clear();
    foreign_.clear();
    dirty_ = true;
}

// The list is a copy, so the caller may set or remove keys while walking it.
std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> list;
    list.reserve(values_.size());
    for (const auto& [key, value] : values_) list.push_back({key, value});
    return list;
}

bool SettingsStore::flush() {
    if (path_.empty()) {
        log::error("SettingsStore: flush before open");
        return false;
    }
    if (blocked_) {
        // Read-only comes first because it blocks from the start with no lock error to show. The
        // last branch is left for a file that load() could not read or setAside() could not
        // rename.
        if (access_ == Access::ReadOnly)
            log::error("SettingsStore: %s was opened read-only", path_.c_str());
        else if (!lockHolder_.empty())
            log::error("SettingsStore: not saving %s, which is in use by %s", path_.c_str(), lockHolder_.c_str());
        else if (!lockError_.empty())
            log::error("SettingsStore: not saving %s: %s", path_.c_str(), lockError_.c_str());
        else
            log::error("SettingsStore: not saving over %s, which could not be read", path_.c_str());
        return false;
    }
    // A failed write leaves dirty_ as it was, so unsaved changes are tried again by the next
    // flush() or syncToDisk().
    if (!atomic_file::replace(path_, settings_xml::write(values_, foreign_))) return false;
    dirty_ = false;
    // Told only after the new file is in place, so that the syncNow() of syncToDisk() or of the
    // next open() covers this save.
    syncer_.changed(path_, backupPath());
    return true;
}

bool SettingsStore::syncToDisk() {
    if (dirty_ && !flush()) return false;
    // Needed besides the test in flush(), which is not called when nothing has changed: a blocked
    // store reports failure here even then.
    if (path_.empty() || blocked_) return false;
    // With no unsaved changes and no file, as on a first start, there is nothing to sync and that
    // counts as success.
    if (!pathExists(path_)) return true;
    return syncer_.syncNow();
}

}  // namespace eng
