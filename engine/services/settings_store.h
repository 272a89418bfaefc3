// The persistent key-value settings store: typed entries kept in memory and
// saved as one XML file in the Android shared-preferences format
// (<map> with <boolean>, <int>, <float>, <double>, <string> entries).
//
// flush() replaces the file atomically, so a process killed at any instant
// leaves the old or the new file, complete; the frame never waits for the
// disk. A writer thread then, at most once a second, fsyncs the file and its
// folder and copies it durably to "<file>.bak". A power cut on a filesystem
// that commits a rename before its data can leave the file empty or torn; the
// next open then restores the backup, so a cut loses about a second of saves
// and never the save. syncToDisk() syncs before it returns (going to the
// background, quitting).
//
// Opened for writing, the store holds its folder's lock (see folder_lock.h)
// until it is opened again or the process ends, and removes the temporary
// files a killed save left. When another writer has the lock, or the lock file
// cannot be opened, the store waits lockWait, then reads only and stays
// unsaved (writeBlocked(), lockHolder(), lockError()).
// A file that is missing, empty or not XML, beside a backup that reads whole,
// is restored from the backup (the damaged file is renamed aside). Otherwise a
// damaged file is renamed aside and logged: the entries that parse are kept
// (each dropped one is logged) and written back by the next flush; a file that
// is not XML at all leaves the store empty. Entries of types the store does not
// use (<long>, <set>) are kept byte for byte. Only the lock's holder renames or
// writes: opened read-only or refused the lock, the store touches nothing and
// damage() lists what it could not read.
//
//   auto& store = eng::SettingsStore::instance();
//   store.open(eng::FileUtils::instance().writablePath() + "settings.xml");
//   store.setInt("count", 3);
//   store.flush();
#pragma once

#include "engine/base/service_slot.h"
#include "engine/services/disk_syncer.h"
#include "engine/services/folder_lock.h"

#include <chrono>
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
    // Beside the file: its last synced version.
    static constexpr std::string_view kBackupSuffix = ".bak";

    static SettingsStore& instance();

    enum class Access { Write, ReadOnly };

    // Loads the file (a missing file is an empty store). Replaces what is in memory.
    // holder names this writer to any other that finds the folder locked.
    void open(const std::string& filePath, Access access = Access::Write, std::string_view holder = "the game");
    const std::string& path() const { return path_; }
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // Set when nothing will be written: read-only, locked by another writer, or a file that could not be read.
    bool writeBlocked() const { return blocked_; }
    // Whether this process is the data folder's writer (opened for writing and given the lock).
    bool holdsLock() const { return lock_.held(); }
    // Who holds the folder's lock when this store could not take it; empty otherwise.
    const std::string& lockHolder() const { return lockHolder_; }
    // Why the folder's lock could not be taken when nobody holds it (the lock file cannot be opened); empty otherwise.
    const std::string& lockError() const { return lockError_; }
    // What could not be read from the file: empty when it was whole.
    const std::vector<std::string>& damage() const { return damage_; }
    DiskSyncer::Stats syncStats() const { return syncer_.stats(); }

    // A missing key, or one stored with another type, gives the default.
    bool getBool(std::string_view key, bool defaultValue = false) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0) const;
    double getDouble(std::string_view key, double defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setters change memory only; flush() writes the file. A float or double that is nan or inf is refused
    // (logged, the key left as it was).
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
    friend class ServiceSlot<SettingsStore>;
    SettingsStore() = default;
    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    void load();
    bool readBackup(std::map<std::string, Value, std::less<>>& values,
                    std::map<std::string, std::string, std::less<>>& foreign) const;
    std::string backupPath() const;
    void takeLock(std::string_view holder);
    bool setAside(const std::string& reason);

    std::string path_;
    Access access_ = Access::Write;
    std::map<std::string, Value, std::less<>> values_;
    // Entries of the types the store does not use, as the file held them (see settings_xml.h).
    std::map<std::string, std::string, std::less<>> foreign_;
    bool dirty_ = false;
    // Set when the file on disk could not be read or set aside, or another writer has the folder:
    // flushing would destroy what is on disk.
    bool blocked_ = false;
    std::vector<std::string> damage_;
    std::chrono::milliseconds lockWait_{2000};
    std::string lockHolder_;
    std::string lockError_;
    FolderLock lock_;
    DiskSyncer syncer_;
};

}  // namespace eng
