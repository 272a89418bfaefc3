// Location of the settings file; see settings_file.h.
#include "storage/settings_file.h"

#include "engine/services/settings_store.h"

namespace storage {

std::string settingsFilePath(const std::string& dataDir) {
    std::string path = dataDir;
    // "data" and "data/" both give "data/settings.xml". An empty folder gets no slash, so the path
    // stays relative to the working directory instead of pointing at the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + std::string(kSettingsFileName);
}

void openSettingsStore(const std::string& dataDir, eng::SettingsStore::Access access, std::string_view holder) {
    eng::SettingsStore::instance().open(settingsFilePath(dataDir), access, holder);
}

}  // namespace storage
