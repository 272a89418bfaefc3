// See route_placeholder.h.
#include "app/route_placeholder.h"

#include "engine/base/log.h"

// The name is not checked: any string yields an empty scene carrying it.
eng::Scene* routePlaceholder(const std::string& screen) {
    eng::log::info("SplashScene: route to %s", screen.c_str());
    eng::Scene* scene = eng::Scene::create();
    scene->setName(screen);
    return scene;
}
