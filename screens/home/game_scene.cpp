// The home hub: construction, tab switching, entering and leaving, the
// per-frame update and the back key. See game_scene.h.
#include "screens/home/game_scene.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "app/game.h"
#include "app/reminders.h"
#include "conversation/content_library.h"
#include "conversation/lock_release.h"
#include "conversation/message_manager.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "screens/home/hub_texts.h"
#include "screens/home/profile_layer.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

// Written by scene() just before it creates the hub and read by init() as the first tab to show,
// so the page reaches the hub without being a parameter of create().
int checkPage = 0;

namespace {

// Length of the cycle in advanceInterstitialCounter, whose saved count runs from 0 to 9.
constexpr int kInterstitialEvery = 10;

DataManager& data() { return *DataManager::getInstance(); }

}  // namespace

// The page has to be stored before create(), because init() already opens the tab it names. When
// no hub can be built, the caller still gets a scene, only an empty one.
eng::Scene* GameScene::scene(int page) {
    checkPage = page;
    eng::Scene* scene = eng::Scene::create();
    scene->setName("GameScene");
    if (GameScene* hub = create()) scene->addChild(hub);
    return scene;
}

GameScene* GameScene::create() { return eng::makeAutoreleased<GameScene>(); }

// The conversations are plain owned pointers, unlike the nodes, which belong to the scene graph,
// so they are freed by hand here.
GameScene::~GameScene() { deleteConversations(); }

// The order matters: the conversations are created before the tab contents, and the first tab is
// chosen only when the footer and all four contents exist, since showTab works on those nodes. A
// checkPage outside 0 to 3 is ignored by ChangeNodeBtnCallback and leaves no tab chosen.
bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    adsManager = AdsManager::getInstance();
    game = Game::getInstance();
    // -1 means no tab yet. It lets the first choice through even for tab 0 and keeps it out of the
    // interstitial count.
    currentTab = -1;
    chatOpen = listBuilding = doubleSpeedActive = dialogOpen = false;
    videoRequested = videoOffered = moreAppsOpen = false;
    profileRow = 0;
    for (int& slot : rowSlot) slot = -1;

    setText();
    createConversations();

    setupFooterNode();
    setupFriendNode(false);
    setupTalkSelectNode(false);
    setupGiftNode(false);
    setupOtherNode();
    ChangeNodeBtnCallback(this, checkPage);

    shownUnreadCount = 0;
    refreshRequested = false;
    AdsManager::getInstance()->setAdsVideoListener(this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, eng::Event* event) { onKeyReleased(keyCode, event); };
    eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();
    return true;
}

// Names are stored by character index, while conversations are stored by appearance slot. With
// appearOrder[0] == 3, conversations[0] belongs to the partner named in fullNames[3]. The names
// depend on the gender, so switchGender calls this again.
void GameScene::setText() {
    const ContentLibrary& library = ContentLibrary::instance();
    for (int c = 0; c < kSlots; ++c) {
        const CharacterContent& character = library.character(game->gender, c);
        fullNames[c] = character.fullName;
        shortNames[c] = character.shortName;
    }
}

void GameScene::createConversations() {
    // Each conversation counts itself in when its partner is already available.
    game->contCount = 0;
    // Overwrites the pointers without freeing what they held, so deleteConversations has to run
    // first when conversations already exist, as switchGender does.
    for (int slot = 0; slot < kSlots; ++slot) conversations[slot] = new messageManager(game->appearOrder[slot], *game);
}

// Clearing each pointer lets the destructor run this again after a gender switch without deleting
// anything twice.
void GameScene::deleteConversations() {
    for (messageManager*& conversation : conversations) {
        delete conversation;
        conversation = nullptr;
    }
}

// Rebuilds the three tabs that depend on the conversations; the other tab and the footer stay as
// they are.
void GameScene::updateLayer() {
    setupTalkSelectNode(true);
    setupFriendNode(true);
    setupGiftNode(true);
}

// --- tabs

eng::Node* GameScene::tabContent(int tab) const {
    switch (tab) {
        case FriendTab: return friendNode;
        case TalkTab: return talkNode;
        case GiftTab: return giftNode;
        case OtherTab: return otherNode;
        default: return nullptr;
    }
}

// The count lives in the saved data, not in the hub, so a new hub carries on with it. Starting
// from 0, nine calls save 1 to 9, and the tenth reads 9, shows the interstitial and saves 0. A
// stored 25 is read as 9 and shows one at once; a stored -3 is read as 0.
void GameScene::advanceInterstitialCounter() {
    // A tampered count is clamped into the cycle it counts.
    const int count = std::clamp(data().loadData(keys::showNendCount(), 0, true), 0, kInterstitialEvery - 1);
    if (count == kInterstitialEvery - 1) {
        AdsManager::getInstance()->showInterstitial(true);
        data().saveData(keys::showNendCount(), 0, true);
    } else {
        data().saveData(keys::showNendCount(), count + 1, true);
    }
}

// Serves the footer buttons as well as init(). A press on the current tab changes nothing and is
// not counted. Otherwise everything is hidden first and showTab then brings back what the new tab
// needs, so the ads must be hidden before that call. Leaving a tab also drops a pending video
// request, so a later yes cannot start the video.
void GameScene::ChangeNodeBtnCallback(eng::Ref*, int tab) {
    if (tab == currentTab || tab < 0 || tab >= kTabs) return;
    AdsManager::getInstance()->hideWebViewAds();
    videoRequested = false;
    if (currentTab != -1) advanceInterstitialCounter();
    for (int k = 0; k < kTabs; ++k) {
        if (tabHighlights[k]) tabHighlights[k]->setVisible(false);
        if (eng::Node* content = tabContent(k)) content->setVisible(false);
    }
    hideNativeAds();
    showTab(tab);
    currentTab = tab;
}

void GameScene::showTab(int tab) {
    if (eng::Node* content = tabContent(tab)) content->setVisible(true);
    if (tabHighlights[tab]) tabHighlights[tab]->setVisible(true);
    // Put together on each call because the talk title depends on whether double speed is running
    // at that moment.
    const char* titles[kTabs] = {hub_text::kTitleFriends,
                                 doubleSpeedActive ? hub_text::kTitleTalkDoubleSpeed : hub_text::kTitleTalk,
                                 hub_text::kTitleGift, hub_text::kTitleOther};
    if (titleLabel) titleLabel->setString(titles[tab]);
    if (tab == TalkTab) showNativeAds();
    if (tab == OtherTab) AdsManager::getInstance()->showWebViewAds(this, game->gender == "M" ? 0 : 1);
}

// --- entering and leaving

void GameScene::onEnter() {
    eng::Layer::onEnter();
    // The dialog manager, the ads manager and the open handler all point at this hub from here on;
    // onExit takes each of them back, so that none calls a hub that has left.
    dialogManager::getInstance()->setdialogListener(this);
    AdsManager::getInstance()->setAdsVideoListener(this);
    eng::Application::setOpenHandler([this](const std::string& tag) {
        // A tag that names no partner is ignored.
        if (auto character = reminderPartner(tag)) openPartnerChat(*character);
    });
    // Conversations may have moved on while the hub was off screen, so the talk and gift contents
    // are built anew.
    if (giftNode && talkNode) {
        setupTalkSelectNode(true);
        setupGiftNode(true);
    }
    showBanners();
    if (currentTab == TalkTab && !chatOpen)
        showNativeAds();
    else
        hideNativeAds();
}

// A Japanese device has one banner per gender, "1" for \"F\" and "0" otherwise; other devices
// share a single one.
void GameScene::showBanners() {
    if (!Game::isJapaneseDevice())
        AdsManager::getInstance()->showBanner("Banner");
    else
        AdsManager::getInstance()->showBanner(game->gender == "F" ? "1" : "0");
}

void GameScene::onExit() {
    dialogManager::getInstance()->setdialogListener(nullptr);
    AdsManager::getInstance()->setAdsVideoListener(nullptr);
    eng::Application::setOpenHandler(nullptr);
    eng::Layer::onExit();
}

// --- per frame

void GameScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
    game->imobileWithDelate(dt);
    stepConversations(dt);
    if (unreadCount < 1) {
        if (talkBadge) talkBadge->setVisible(false);
        if (talkBadgeCount) talkBadgeCount->setVisible(false);
    } else {
        messageSD();
    }
    updateVideoOffer();
    if (!data().loadData(keys::canShow(), false, true)) game->checkShow();
    // Set by retryFromCard, which leaves the rebuild to the next pass through here. The flag is
    // cleared before the rebuild.
    if (refreshRequested) {
        refreshRequested = false;
        updateLayer();
    }
    pollChat(dt);
    closeFinishedChat();
    // A reminder's partner is tried once a frame until the chat opens or the time runs out. The
    // attempt comes before the time check, so the last frame still gets its try.
    if (pendingChatPartner >= 0) {
        pendingChatSeconds -= dt;
        if (tryOpenPartnerChat(pendingChatPartner) || pendingChatSeconds <= 0) pendingChatPartner = -1;
    }
    // A rebuild asked for while a finger is on a row waits here until the finger lifts; each list
    // has its own pair of flags.
    if (listRebuildPending && !rowPressed) setupTalkSelectNode(true);
    if (friendRebuildPending && !friendRowPressed) setupFriendNode(true);
    if (currentTab == TalkTab && !chatOpen && !dialogOpen) moveNativeAds();
    ProfileLayer* profile = ProfileLayer::getInstance();
    // The flag is cleared only after onYes(), which reads it itself and would otherwise take the
    // answer for a stray yes and do nothing.
    if (profile->yesPressed) {
        onYes();
        profile->yesPressed = false;
    }
}

// Counts conversations with a message ready, not messages: a partner adds at most 1. The count
// starts from 0 each frame. The lock check comes after the conversation's own update, so it sees
// this frame's state.
void GameScene::stepConversations(float dt) {
    unreadCount = 0;
    for (messageManager* conversation : conversations) {
        conversation->update(dt);
        if (conversation->listDirty) {
            updateLayer();
            conversation->listDirty = false;
        }
        if (conversation->messageReady()) unreadCount += 1;
        if (conversation->appearStatus == 2 && releaseLockIfDue(*conversation, conversations)) updateLayer();
    }
}

void GameScene::pollChat(float dt) {
    if (!chatOpen || !chatLayer) return;
    chatLayer->myUpdate(dt);
    if (chatLayer->talkListDirty) {
        setupTalkSelectNode(true);
        chatLayer->talkListDirty = false;
    }
}

// chatOpen and chatLayer are reset before the layer is removed, so nothing that runs during the
// removal finds the hub still pointing at it. Closing a chat counts towards the interstitial just
// like a tab switch.
void GameScene::closeFinishedChat() {
    if (!chatLayer || !chatLayer->finished) return;
    chatOpen = false;
    // Held across the removal: the hub's reference is the last one.
    eng::RefPtr<TalkLayer> closing(chatLayer);
    chatLayer = nullptr;
    closing->removeFromParent(true);
    closing->removeAllChildren(true);
    advanceInterstitialCounter();
    setupGiftNode(true);
    // The rows show what each chat now ends with, the partner's reply that came while it was open included.
    setupTalkSelectNode(true);
}

// --- keys

void GameScene::onKeyReleased(int keyCode, eng::Event*) {
    eng::log::info("ENTER!!!! %d", keyCode);
    if (keyCode != eng::KeyCode::Back || !moreAppsOpen) return;
    moreAppsOpen = false;
    AdsManager::getInstance()->hideMoreApp();
    // The banner of the device's language set: "0" and "1" exist only on a Japanese device.
    showBanners();
    AdsManager::getInstance()->showWebViewAds(this, game->gender == "F" ? 1 : 0);
}
