// GiftScene; see gift_scene.h.
#include "screens/talk/gift_scene.h"

#include "engine/scene/scene.h"

eng::Scene* GiftScene::scene(int, const std::string&, const std::string&, bool) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName("GiftScene");
    return scene;
}
