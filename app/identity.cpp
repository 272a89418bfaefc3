// See identity.h.
#include "app/identity.h"

#include "engine/app/application.h"
#include "engine/services/file_utils.h"
#include "engine/services/folder_lock.h"
#include "ui/fonts.h"

void registerGameIdentity() {
    eng::Application::setNames("heartline", "Heartline");
    eng::FileUtils::instance().setDataFolderName("heartline");
    // Older versions and the save tool of any version lock this file.
    eng::FolderLock::setFileName("heartline.lock");
    fonts::registerFonts();
}
