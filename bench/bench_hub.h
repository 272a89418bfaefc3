// The hub the home and frame benchmarks measure: a returning player of
// gender "M" with the ten partners started, every one waiting for the
// partner's next turn long after the benchmark ends. The caller has opened
// the data folder, loaded the content, made the game and set its screen
// metrics.
//
//   GameScene* hub = benchWorld::runQuietHub(kNow);   // retained, on the talk tab
#pragma once

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "screens/home/game_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

#include <cstdint>
#include <string>

namespace benchWorld {

inline GameScene* runQuietHub(int64_t now) {
    Game* game = Game::getInstance();
    game->gender = "M";
    DataManager& data = *DataManager::getInstance();
    data.saveData(keys::isFirstTime(), false, true);
    data.saveData(keys::firstPlayTime("M"), std::to_string(now - 8 * 3600), true);
    data.saveData(keys::canShow(), true, true);

    eng::Scene* scene = GameScene::scene(1);
    eng::Director::instance().runWithScene(scene);
    auto* hub = static_cast<GameScene*>(scene->getChildren()[0]);
    hub->retain();
    for (messageManager* talk : hub->conversations) {
        talk->appearStatus = 1;
        talk->isAnswered = true;
        talk->messageReadyFlag = false;
        talk->randomReadWait = talk->randomWait = 1 << 30;
        talk->Readed(true);
        data.saveData(keys::lastAnswerTime("M", talk->characterIndex), std::to_string(now), true);
    }
    game->contCount = 10;
    hub->updateLayer();
    return hub;
}

}  // namespace benchWorld
