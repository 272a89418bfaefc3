// The chat screen's endings, rewarded video, profile card and review prompt.
// Their dialogs and screens come later; until then the buttons that lead here
// exist and do nothing, except that the review prompt records that it was
// asked, so that it is asked once.
#include "screens/talk/talk_layer.h"

#include "screens/home/profile_layer.h"

#include "storage/data_manager.h"
#include "storage/saved_keys.h"

void TalkLayer::endBtnCallback(eng::Ref*, int) {}

void TalkLayer::videoBtnCallback(eng::Ref*) {}

void TalkLayer::iconBtnCallback(eng::Ref*) {
    ProfileLayer::getInstance()->showProfile(this, false, characterNumber - 1);
}

void TalkLayer::onClickYes() {}

void TalkLayer::rewardCallback() {}

void TalkLayer::closeCallback() {}

void TalkLayer::setupReview(int) { DataManager::getInstance()->saveData(keys::reviewSee(), 2, true); }
