// dialogManager; see dialog_manager.h.
#include "ui/dialog_manager.h"

// Passes an outside yes to whichever listener is registered, through one instance created on first
// use.
dialogManager* dialogManager::_instance = nullptr;

dialogManager* dialogManager::getInstance() {
    if (!_instance) _instance = new dialogManager();
    return _instance;
}

void dialogManager::onClickYes() {
    if (listener) listener->onClickYes();
}
