// Where the saved state lives: one settings file in the data folder, shared by
// the game and the `heartline save` inspector.
//
//   storage::openSettingsStore(dataDir);  // before the first DataManager call
#pragma once

#include "engine/services/settings_store.h"

#include <string>
#include <string_view>

namespace storage {

inline constexpr std::string_view kSettingsFileName = eng::SettingsStore::kDefaultFileName;

// DIR/settings.xml (DIR may end with '/' or not).
std::string settingsFilePath(const std::string& dataDir);

// Opens the engine's settings store on DIR/settings.xml. Opened for writing, it
// holds the folder's lock under the holder's name, and a damaged file is set
// aside (the entries that read are kept); read-only, nothing on disk changes.
void openSettingsStore(const std::string& dataDir,
                       eng::SettingsStore::Access access = eng::SettingsStore::Access::Write,
                       std::string_view holder = "the game");

}  // namespace storage
