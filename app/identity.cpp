// See identity.h.
#include "app/identity.h"

#include "engine/app/application.h"
#include "engine/services/file_utils.h"
#include "ui/fonts.h"

void registerGameIdentity() {
    eng::Application::setNames("heartline", "Heartline");
    // Renaming this folder would leave existing players' saves behind under the old name.
    eng::FileUtils::instance().setDataFolderName("heartline");
    fonts::registerFonts();
}
