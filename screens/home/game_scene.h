// GameScene: the home hub. It owns the ten conversations of the player's
// gender (one per appearance slot), steps them every frame, and shows four
// tabs chosen in the footer: friends (0), talk (1), gift (2) and other (3).
// The chat screen opens as a child layer over it; the gift album replaces it.
//
//   director.replaceScene(eng::TransitionFade::create(0.3f, GameScene::scene(0)));
//
// The code is split by concern: game_scene.cpp (construction, tab switching,
// the per-frame update, entering and leaving, the back key),
// game_scene_footer.cpp (header and footer), game_scene_talk.cpp (the talk
// list and opening a chat), game_scene_friend.cpp (the friend list),
// game_scene_gift.cpp (the gift grid), game_scene_other.cpp (share, review,
// mail, more apps, reminders), game_scene_dialogs.cpp (the hub's dialogs
// and their yes-actions, the rewarded video with its double speed) and
// game_scene_list_ads.cpp (the web-view ads over the talk list's ad rows).
// Nodes held by pointer belong to the scene graph.
#pragma once

#include <string>

#include "conversation/content_library.h"
#include "engine/scene/scene.h"
#include "ui/ads_video_listener.h"
#include "ui/dialog_manager.h"

namespace eng {
class Event;
class Label;
class LabelAtlas;
class Node;
class Ref;
class Sprite;
namespace ui {
class ScrollView;
}
}  // namespace eng

class AdsManager;
class Game;
class TalkLayer;
class messageManager;

// The tab the next hub opens with.
extern int checkPage;

class GameScene : public eng::Layer, public dialogListener, public AdsVideoListener {
public:
    static constexpr int kSlots = ContentLibrary::kPartners;
    static constexpr int kTabs = 4;
    enum Tab : int { FriendTab = 0, TalkTab = 1, GiftTab = 2, OtherTab = 3 };

    // Stores page in checkPage and gives a new scene holding a new hub.
    static eng::Scene* scene(int page);
    // Null when the hub cannot be built.
    static GameScene* create();
    ~GameScene() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    virtual void onKeyReleased(int keyCode, eng::Event* event);
    void onAdsVideoReady() override;
    void onAdsVideoStarted() override;
    void onAdsVideoReward() override;
    void onAdsVideoClosed() override;
    void onClickYes() override;

    void setText();
    void setupFooterNode();
    // The footer laid out for a tablet or a phone; setupFooterNode asks the device.
    void setupFooterNode(bool tablet);
    void ChangeNodeBtnCallback(eng::Ref* sender, int tab);
    void updateLayer();

    // Tabs; rebuild discards the previous content node first.
    void setupFriendNode(bool rebuild);
    void setupTalkSelectNode(bool rebuild);
    void setupGiftNode(bool rebuild);
    void setupOtherNode();
    void messageSD();
    void talkBtnCallback(eng::Ref* sender, int value);
    // A reminder's partner (character index), brought up in the talk tab. The
    // reminder can come just as its partner appears, before the hub, held in
    // the background, has stepped the conversation: a partner not yet in the
    // list is tried again for a few seconds of play. A chat already open stays.
    void openPartnerChat(int character);
    bool tryOpenPartnerChat(int character);
    void profileBtnCallback(eng::Ref* sender, int row);
    void presentBtnCallback(eng::Ref* sender, int characterIndex);
    void tweetBtnCallback(eng::Ref* sender);
    void reviewBtnCallback(eng::Ref* sender);
    void emailBtnCallback(eng::Ref* sender);
    void appBtnCallback(eng::Ref* sender);
    void fbBtnCallback(eng::Ref* sender);
    void vmBtnCallback(eng::Ref* sender);
    void pushBtnCallback(eng::Ref* sender);

    // Dialogs, rewarded video and list ads.
    void setupDialog(const std::string& title, const std::string& message, const std::string& yes,
                     const std::string& no);
    void ynBtnCallback(eng::Ref* sender, int which);
    void coverBtnCallback(eng::Ref* sender);
    void onYes();
    void videoBtnCallback(eng::Ref* sender);
    void videoEnd();
    // The double-speed timer and the return of the video offer, run every frame.
    void updateVideoOffer();
    // The web-view ads of the talk list's ad rows (slots 2, 3, 4; 5, 6, 7 for "F"):
    // shown as far as there are rows for them, hidden, and kept on their rows
    // as the list scrolls (every frame).
    void showNativeAds();
    void hideNativeAds();
    void moveNativeAds();

    // Counts a tab switch or a chat close; every tenth shows an interstitial.
    static void advanceInterstitialCounter();

    const char* typeName() const override { return "GameScene"; }

    AdsManager* adsManager = nullptr;
    Game* game = nullptr;
    messageManager* conversations[kSlots] = {};
    int currentTab = -1;
    int profileRow = 0;
    bool refreshRequested = false;
    int unreadCount = 0;
    int shownUnreadCount = 0;
    TalkLayer* chatLayer = nullptr;
    bool chatOpen = false;
    eng::Label* titleLabel = nullptr;
    eng::Node* footerLayer = nullptr;
    eng::Sprite* tabHighlights[kTabs] = {};
    eng::Sprite* headerBar = nullptr;
    eng::LabelAtlas* talkBadgeCount = nullptr;
    eng::Sprite* talkBadge = nullptr;
    eng::LabelAtlas* giftBadgeCount = nullptr;
    eng::Sprite* giftBadge = nullptr;
    eng::Node* friendNode = nullptr;
    eng::ui::ScrollView* friendScroll = nullptr;
    eng::Node* talkNode = nullptr;
    eng::ui::ScrollView* talkScroll = nullptr;
    eng::Label* rowPreview[kSlots] = {};
    eng::LabelAtlas* rowBadgeCount[kSlots] = {};
    eng::Sprite* rowBadge[kSlots] = {};
    int rowSlot[kSlots] = {};
    bool listBuilding = false;
    // A finger is on a talk-list row: rebuilds wait for its release, so that
    // the row it went down on is the one its tap opens.
    bool rowPressed = false;
    bool listRebuildPending = false;
    // The same for the friend list's rows.
    bool friendRowPressed = false;
    bool friendRebuildPending = false;
    eng::Node* giftNode = nullptr;
    eng::Node* otherNode = nullptr;
    eng::Sprite* pushSwitch = nullptr;
    bool videoOffered = false;
    bool videoRequested = false;
    int pendingChatPartner = -1;
    float pendingChatSeconds = 0;
    bool doubleSpeedActive = false;
    std::string fullNames[kSlots];
    std::string shortNames[kSlots];
    eng::Node* dialogNode = nullptr;
    bool dialogOpen = false;
    bool moreAppsOpen = false;

private:
    void createConversations();
    void deleteConversations();
    // Shows the content node and highlight of a tab and sets the title.
    void showTab(int tab);
    eng::Node* tabContent(int tab) const;
    void stepConversations(float dt);
    void pollChat(float dt);
    void closeFinishedChat();
    void showBanners();
    // The profile card's yes: its switch-gender question, or its retry of one
    // partner (subject c + 1) or, from the player's own card, of all ten.
    void switchGender();
    void retryFromCard(int subject);
};
