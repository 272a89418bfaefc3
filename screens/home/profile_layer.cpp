// ProfileLayer; see profile_layer.h.
#include "screens/home/profile_layer.h"

ProfileLayer* ProfileLayer::_instance = nullptr;

ProfileLayer* ProfileLayer::getInstance() {
    if (!_instance) {
        _instance = new ProfileLayer();
        _instance->setString();
    }
    return _instance;
}

void ProfileLayer::setString() {}

void ProfileLayer::showProfile(eng::Node*, bool, int) {}

void ProfileLayer::closeProfile() {}
