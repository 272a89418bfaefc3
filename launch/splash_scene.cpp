// The splash screen and its routing; see splash_scene.h.
#include "launch/splash_scene.h"

#include "app/game.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "screens/home/game_scene.h"
#include "screens/home/opening_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

// Shows one picture for a fixed time, then fades to the opening or the title scene. The choice is
// made once, in init, from the saved first-time flag, and is held in the action that runs after
// the delay. If the layer cannot be created, the scene is returned empty and nothing moves it on.
eng::Scene* SplashScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    scene->setName("SplashScene");
    if (SplashScene* layer = create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() { return eng::makeAutoreleased<SplashScene>(); }

bool SplashScene::init() {
    if (!eng::Layer::init()) return false;
    const bool firstTime = DataManager::getInstance()->loadData(keys::isFirstTime(), keys::kIsFirstTimeDefault, true);
    // The flag is only read here, not cleared, so the opening comes up at each launch until other
    // code saves it as false.
    auto* route = eng::CallFunc::create(firstTime ? &SplashScene::gotoOpening : &SplashScene::gotoTitle);
    auto* splash = eng::Sprite::create(kPicture);
    splash->setPosition(Game::SCREEN_CENTER);
    addChild(splash);
    // The sequence runs on this layer, so the change of scene depends on the layer staying in the
    // running scene for the whole delay.
    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds), route));
    return true;
}

void SplashScene::gotoOpening() {
    eng::Director::instance().replaceScene(eng::TransitionFade::create(kFadeSeconds, OpeningScene::scene()));
}

void SplashScene::gotoTitle() {
    eng::Director::instance().replaceScene(eng::TransitionFade::create(kFadeSeconds, GameScene::scene(0)));
}
