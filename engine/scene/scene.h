// Scenes and layers: a Scene is the root of what the director shows; a Layer
// is a full-screen node that screens derive from. Both take the visible size
// as their content size.
//
//   auto* scene = eng::Scene::create();
//   scene->addChild(MyLayer::create());
//   eng::Director::instance().replaceScene(eng::TransitionFade::create(0.3f, scene));
#pragma once

#include "engine/scene/node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    Scene();
    const char* typeName() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static Layer* create();
    Layer();
    const char* typeName() const override { return "Layer"; }
};

}  // namespace eng
