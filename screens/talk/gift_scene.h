// GiftScene: the gift album of one partner, which replaces the hub. It comes
// with its own work; until then scene() gives an empty scene.
//
//   director.replaceScene(eng::TransitionSlideInR::create(0.1f,
//       GiftScene::scene(characterIndex, shortName, title, goodEnding)));
#pragma once

#include <string>

namespace eng {
class Scene;
}

class GiftScene {
public:
    static eng::Scene* scene(int characterIndex, const std::string& name, const std::string& title, bool goodEnding);
};
