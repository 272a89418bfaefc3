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

// Opens the engine's settings store on DIR/settings.xml. A file that is not
// a settings file is set aside by the store, which then starts empty.
void openSettingsStore(const std::string& dataDir);

}  // namespace storage
