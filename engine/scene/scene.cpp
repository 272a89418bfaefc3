// Scene and Layer: see scene.h.
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace eng {

// Creates autoreleased scenes and layers, sized once in their constructors, so the Director's
// visible size must be settled beforehand.
Scene* Scene::create() { return makeAutoreleased<Scene>(); }
Scene::Scene() { setContentSize(Director::instance().getVisibleSize()); }

Layer* Layer::create() { return makeAutoreleased<Layer>(); }
Layer::Layer() { setContentSize(Director::instance().getVisibleSize()); }

}  // namespace eng
