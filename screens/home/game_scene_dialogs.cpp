// The hub's dialogs, the rewarded video with its double speed, and the
// web-view ads over the talk list. They come with their own work; the hub
// already calls them where they belong, and until then they do nothing
// (coverBtnCallback and onClickYes are complete: they are this simple).
#include "screens/home/game_scene.h"

void GameScene::setupDialog(const std::string&, const std::string&, const std::string&, const std::string&) {}
void GameScene::ynBtnCallback(eng::Ref*, int) {}
void GameScene::coverBtnCallback(eng::Ref*) {}
void GameScene::onYes() {}
void GameScene::onClickYes() { onYes(); }
void GameScene::videoBtnCallback(eng::Ref*) {}
void GameScene::videoEnd() {}
void GameScene::updateVideoOffer() {}
void GameScene::onAdsVideoReady() {}
void GameScene::onAdsVideoStarted() {}
void GameScene::onAdsVideoReward() {}
void GameScene::onAdsVideoClosed() {}
void GameScene::showNativeAds() {}
void GameScene::hideNativeAds() {}
void GameScene::moveNativeAds() {}
