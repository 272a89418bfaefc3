// The hub's dialogs and what their yes does (the video offer, and the profile
// card's questions: switch gender, retry one partner or all ten), the
// rewarded video with its five minutes of double speed, and the timer that
// ends the speed-up and brings the offer row back. The web-view ads over the
// talk list are in game_scene_list_ads.cpp.
#include <cstdint>
#include <functional>

#include "ads/ads_manager.h"
#include "app/game.h"
#include "conversation/calendar_time.h"
#include "conversation/message_manager.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/widgets/label.h"
#include "platform/common_function.h"
#include "screens/home/game_scene.h"
#include "screens/home/hub_texts.h"
#include "screens/home/profile_layer.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/yes_no_dialog.h"

namespace {

constexpr const char* kRewardedVideo = "Rewarded-Video";
constexpr float kAfterVideo = 0.5f;
// The speed-up lasts five minutes; the offer comes back two minutes later.
constexpr int64_t kDoubleSpeedSeconds = 300;
constexpr int64_t kOfferAgainSeconds = 420;
constexpr int kSwitchGender = -1;

DataManager& data() { return *DataManager::getInstance(); }

int64_t now() { return eng::Clock::instance().now(); }

// Runs then on node after the short pause the video's closing animation needs.
void afterVideo(eng::Node* node, std::function<void()> then) {
    node->runAction(eng::Sequence::create(eng::DelayTime::create(kAfterVideo), eng::CallFunc::create(std::move(then))));
}

}  // namespace

// --- the hub dialog

void GameScene::setupDialog(const std::string& title, const std::string& message, const std::string& yes,
                            const std::string& no) {
    if (!footerLayer) return;
    dialogOpen = true;
    hideNativeAds();
    dialogNode = buildYesNoDialog(
        footerLayer, {title, message, yes, no}, [this](eng::Ref* sender, int which) { ynBtnCallback(sender, which); },
        [this](eng::Ref* sender) { coverBtnCallback(sender); });
}

void GameScene::ynBtnCallback(eng::Ref*, int which) {
    dialogOpen = false;
    // Held across the removal: the button being clicked lives in the dialog.
    eng::RefPtr<eng::Node> closing(dialogNode);
    dialogNode = nullptr;
    if (closing) closing->removeFromParent(true);
    if (which == 0)
        onYes();
    else
        videoRequested = false;
}

void GameScene::coverBtnCallback(eng::Ref*) {}

void GameScene::onClickYes() { onYes(); }

// --- carrying out a yes

void GameScene::onYes() {
    eng::log::info("CHECK GS onYes()");
    if (chatOpen && chatLayer) {
        chatLayer->onClickYes();
        return;
    }
    if (videoRequested) {
        data().saveData(keys::videoNotShow(), true, true);
        if (Game::isJapaneseDevice())
            CommonFunction::getInstance()->showAdfurikunVideo();
        else
            AdsManager::getInstance()->showChartboost(kRewardedVideo);
        videoRequested = false;
        return;
    }
    ProfileLayer* card = ProfileLayer::getInstance();
    // Only a card question answered yes may switch or restart: a stray yes
    // (from outside, with nothing asked) must not wipe the player's progress.
    if (!card->yesPressed) return;
    if (card->questionSubject == kSwitchGender)
        switchGender();
    else
        retryFromCard(card->questionSubject);
}

void GameScene::switchGender() {
    ProfileLayer* card = ProfileLayer::getInstance();
    card->closeProfile();
    const std::string g(game->gender == "M" ? "F" : "M");
    game->gender = g;
    data().saveData(keys::gender(), g, true);
    if (!data().loadData(keys::firstPlayGender(g), false, true)) {
        data().saveData(keys::firstPlayTime(g), nowEpochText(), true);
        data().saveData(keys::firstPlayGender(g), true, true);
        data().saveData(keys::startTime(g), nowCalendarText(), true);
    }
    card->setString();
    setText();
    for (int& slot : rowSlot) slot = -1;
    deleteConversations();
    createConversations();
    if (doubleSpeedActive)
        for (messageManager* conversation : conversations) conversation->doubleTime(true);
    updateLayer();
    if (!Game::isJapaneseDevice()) {
        AdsManager::getInstance()->showBanner("Banner");
    } else {
        const bool female = g == "F";
        AdsManager::getInstance()->showBanner(female ? "1" : "0");
        AdsManager::getInstance()->hideBanner(female ? "0" : "1");
    }
}

void GameScene::retryFromCard(int subject) {
    int slot = 0;
    for (int k = 0; k < kSlots; ++k)
        if (game->appearOrder[k] + 1 == subject) slot = k;
    if (profileRow != 0) {
        conversations[slot]->retry();
    } else {
        // Every story the player has met starts over. A partner not met yet
        // stays unmet: a retry would make it appear at once in the gift tab
        // while the lists, counting the partners met, still leave it out; it
        // comes at its own time, at the start of its story anyway.
        for (messageManager* conversation : conversations)
            if (conversation->appearStatus != 0) conversation->retry();
    }
    eng::log::info("CHECK AFTER RETRY");
    refreshRequested = true;
    profileRow = 0;
}

// --- the rewarded video

void GameScene::videoBtnCallback(eng::Ref*) {
    videoRequested = true;
    setupDialog("", hub_text::kVideoOfferMessage, hub_text::kVideoOfferYes, hub_text::kVideoOfferNo);
}

void GameScene::onAdsVideoReady() {}

void GameScene::onAdsVideoStarted() { eng::log::info("Ads Video Started."); }

void GameScene::onAdsVideoReward() {
    eng::log::info("Ads Video Completed.");
    if (chatOpen && chatLayer) {
        TalkLayer* chat = chatLayer;
        afterVideo(chat, [chat] { chat->rewardCallback(); });
        return;
    }
    data().saveData(keys::lastVideoTime(), nowEpochText(), true);
    videoRequested = false;
    videoOffered = false;
    doubleSpeedActive = true;
}

void GameScene::onAdsVideoClosed() {
    eng::log::info("Ads Video Closed.");
    data().saveData(keys::videoNotShow(), false, true);
    if (chatOpen && chatLayer) {
        TalkLayer* chat = chatLayer;
        afterVideo(chat, [chat] { chat->closeCallback(); });
        return;
    }
    if (doubleSpeedActive) videoEnd();
}

void GameScene::videoEnd() {
    for (int slot = 0; slot < game->contCount && slot < kSlots; ++slot) conversations[slot]->doubleTime(true);
    if (currentTab == TalkTab && titleLabel) titleLabel->setString(hub_text::kTitleTalkDoubleSpeed);
    afterVideo(this, [this] { setupTalkSelectNode(true); });
    setupDialog("", hub_text::kVideoEndMessage, "", hub_text::kVideoEndOk);
}

void GameScene::updateVideoOffer() {
    const int64_t t = now();
    int64_t since = parseEpochText(data().loadData(keys::lastVideoTime(), "0", true));
    if (since == 0) {
        since = parseEpochText(data().loadData(keys::firstPlayTime(game->gender), std::to_string(t), true));
        // Unreadable reads as now, like a missing one.
        if (since == 0) since = t;
    }
    const int64_t elapsed = t - since;
    if (elapsed < kDoubleSpeedSeconds || videoOffered) return;
    if (doubleSpeedActive) {
        doubleSpeedActive = false;
        for (messageManager* conversation : conversations) conversation->doubleTime(false);
        if (currentTab == TalkTab && titleLabel) titleLabel->setString(hub_text::kTitleTalk);
    }
    if (elapsed >= kOfferAgainSeconds) {
        videoOffered = true;
        setupTalkSelectNode(true);
    }
}
