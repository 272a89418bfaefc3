// The home hub: header and footer on a phone and a tablet, tab switching with
// the interstitial counter, the per-frame badge, lock release and list
// refreshes, the chat's removal, and the back key.
#include <gtest/gtest.h>

#include <functional>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "screens/home/profile_layer.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/dialog_manager.h"

namespace {

class HubTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        startPlayer("M");
    }
    // Reads 0 both before anything was counted and after the tenth event has reset the counter.
    int interstitialCounter() { return DataManager::getInstance()->loadData(keys::showNendCount(), 0, true); }
};

// The position is in design space, with parent offsets included, while z is the node's order among
// its siblings.
struct Placed {
    std::string_view picture;
    eng::Vec2 position;
    int z;
};

// Visible 640 x 1136: footer 720 x 185, tab buttons 160 x 120, header 720 x 85, badge 34 x 34.
TEST_F(HubTest, HeaderAndFooterOnAPhone) {
    GameScene* hub = runHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->footerLayer->getLocalZOrder(), 3010);
    // Four 160-wide buttons fill 640, so their centres are 80, 240, 400 and 560. They hang from
    // the footer's top edge at 185 - 60 = 125. The badge sits 34 to the right of its button and
    // 0.8 * 34 = 27.2 above it, at (274, 152.2). Hidden nodes are found too: the talk highlight is
    // looked up while the friend tab is shown.
    const Placed parts[] = {
        {"footer/footer_bg.png", {320, 92.5f}, 3010},
        {"footer/btn_footer_friend_off.png", {80, 125}, 0},
        {"footer/btn_footer_talk_off.png", {240, 125}, 0},
        {"footer/btn_footer_present_off.png", {400, 125}, 0},
        {"footer/btn_footer_other_off.png", {560, 125}, 0},
        {"footer/btn_footer_talk_on.png", {240, 125}, 3011},
        {"footer/footer_batch.png", {274, 125 + 0.8f * 34}, 3011},
    };
    for (const Placed& part : parts) {
        eng::Node* node = nodeShowing(hub->footerLayer, part.picture);
        ASSERT_NE(node, nullptr) << part.picture;
        EXPECT_EQ(worldPosition(node), part.position) << part.picture;
        EXPECT_EQ(node->getLocalZOrder(), part.z) << part.picture;
    }
    // Half of the 85-high header below the top edge gives 1093.5, and the title sits 8 lower at
    // 1085.5.
    EXPECT_EQ(hub->headerBar->getPosition(), eng::Vec2(320, 1136 - 42.5f));
    EXPECT_EQ(hub->titleLabel->getPosition(), eng::Vec2(320, 1136 - 42.5f - 8));
    EXPECT_EQ(hub->titleLabel->getFontSize(), 30);
    EXPECT_EQ(hub->giftBadge->getPosition(), eng::Vec2(434, 125 + 0.8f * 34));
    EXPECT_EQ(hub->talkBadgeCount->getPosition(), hub->talkBadge->getPosition());
    EXPECT_FLOAT_EQ(hub->talkBadgeCount->getScale(), 0.8f);
    EXPECT_FALSE(hub->talkBadge->isVisible()) << "shown by the first frame that finds news";
    EXPECT_FALSE(hub->talkBadgeCount->isVisible());
}

// A 768-wide tablet: s = (768 - 640) / 4 / 160 + 1 = 1.2, buttons 192 apart.
TEST_F(HubTest, TabletFooterSpansTheWidth) {
    Game::setScreenMetrics({0, 0}, {768, 1024}, {768, 1024});
    GameScene* hub = runHub();
    // runHub has already built a footer. It is removed before setupFooterNode makes another, and
    // the lookups below rely on footerLayer and tabHighlights pointing at the new nodes.
    hub->footerLayer->removeFromParent(true);
    hub->setupFooterNode(true);
    const char* pictures[] = {"footer/btn_footer_friend_off.png", "footer/btn_footer_talk_off.png",
                              "footer/btn_footer_present_off.png", "footer/btn_footer_other_off.png"};
    for (int k = 0; k < 4; ++k) {
        eng::Node* button = nodeShowing(hub->footerLayer, pictures[k]);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getScale(), 1.2f);
        // The centres are 96, 288, 480 and 672. A scaled button is 144 high, so its centre lies 72
        // below the footer's top, at 113.
        EXPECT_EQ(worldPosition(button), eng::Vec2(96 + 192.0f * static_cast<float>(k), 185 - 72)) << k;
        EXPECT_EQ(hub->tabHighlights[k]->getPosition(), worldPosition(button));
        EXPECT_FLOAT_EQ(hub->tabHighlights[k]->getScale(), 1.2f);
    }
    // The badge's offset of 34 is not scaled with the buttons: 288 + 34 = 322 and 113 + 27.2 =
    // 140.2.
    EXPECT_EQ(hub->talkBadge->getPosition(), eng::Vec2(96 + 192 + 34, 113 + 0.8f * 34));
}

TEST_F(HubTest, TabsShowTheirContentAndTitle) {
    GameScene* hub = runHub(2);
    EXPECT_EQ(hub->currentTab, 2);
    EXPECT_EQ(interstitialCounter(), 0) << "the first selection is not counted";
    struct Case {
        int tab;
        const char* title;
    };
    // The hub starts on tab 2, so 2 comes last. Selecting the tab already shown would do nothing
    // and prove nothing.
    const Case cases[] = {{0, "好友   "}, {1, "对话   "}, {3, "其他   "}, {2, "画廊         "}};
    for (const Case& c : cases) {
        hub->ChangeNodeBtnCallback(hub, c.tab);
        EXPECT_EQ(hub->titleLabel->getString(), c.title);
        // Listed in tab order, so that the index is the tab number, and read again after each
        // switch in case a content node was replaced.
        eng::Node* contents[] = {hub->friendNode, hub->talkNode, hub->giftNode, hub->otherNode};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(contents[k]->isVisible(), k == c.tab) << c.tab << " content " << k;
            EXPECT_EQ(hub->tabHighlights[k]->isVisible(), k == c.tab) << c.tab << " highlight " << k;
            EXPECT_EQ(contents[k]->getLocalZOrder(), 3005);
        }
    }
    // The flag is set before the switch because selecting the talk tab is what writes the title
    // checked here.
    hub->doubleSpeedActive = true;
    hub->ChangeNodeBtnCallback(hub, 1);
    EXPECT_EQ(hub->titleLabel->getString(), "对话(2倍)   ");
}

TEST_F(HubTest, EveryTenthSwitchOrChatCloseShowsAnInterstitial) {
    GameScene* hub = runHub(0);
    hub->ChangeNodeBtnCallback(hub, 0);
    EXPECT_EQ(interstitialCounter(), 0) << "the shown tab again changes nothing";
    for (int i = 1; i <= 9; ++i) {
        // i % 2 gives 1, 0, 1 and so on from tab 0, so each call is a real change. The ninth ends
        // on tab 1, which makes the move to tab 2 the tenth.
        hub->ChangeNodeBtnCallback(hub, i % 2);
        EXPECT_EQ(interstitialCounter(), i);
    }
    hub->ChangeNodeBtnCallback(hub, 2);
    EXPECT_EQ(interstitialCounter(), 0) << "the tenth resets the counter";

    // Closing chats counts the same way.
    for (int i = 1; i <= 10; ++i) {
        hub->talkBtnCallback(hub, 1);
        ASSERT_TRUE(hub->chatOpen);
        // The chat only marks itself finished. The hub removes it in its next frame, clears the
        // pointer and counts the close, so chatLayer must not be kept across that frame.
        hub->chatLayer->finished = true;
        frames(1);
        EXPECT_FALSE(hub->chatOpen);
        EXPECT_EQ(hub->chatLayer, nullptr);
        EXPECT_EQ(interstitialCounter(), i % 10);
    }
}

TEST_F(HubTest, TabButtonTapSwitchesTabs) {
    GameScene* hub = runHub(0);
    frames(2);
    // The centres of the talk button and, below, of the other button, as in the phone layout.
    tap({240, 125});
    EXPECT_EQ(hub->currentTab, 1);
    tap({560, 125});
    EXPECT_EQ(hub->currentTab, 3);
}

TEST_F(HubTest, TalkBadgeFollowsTheUnreadConversations) {
    GameScene* hub = runHub(1);
    frames(1);  // partner 0 delivers its first message at the first start
    ASSERT_GE(hub->unreadCount, 1);
    EXPECT_TRUE(hub->talkBadge->isVisible());
    EXPECT_EQ(hub->talkBadgeCount->getString(), std::to_string(hub->unreadCount));
    // Each conversation is marked read and has its ready flag cleared before the frame runs, so
    // that no message is left to count as news.
    for (messageManager* talk : hub->conversations) talk->Readed(true);
    for (messageManager* talk : hub->conversations) talk->messageReadyFlag = false;
    frames(1);
    EXPECT_EQ(hub->unreadCount, 0);
    EXPECT_FALSE(hub->talkBadge->isVisible());
    EXPECT_FALSE(hub->talkBadgeCount->isVisible());
}

// Slot 3 (character 3) waits on the partner of slot 0 (character 0).
TEST_F(HubTest, LockReleaseNeedsTheTargetQuestionMinusOne) {
    struct Case {
        int unlockQ;
        int lockQ;
        int partnerQuestion;
        bool released;
    };
    // This first hub just supplies the question count of slot 0, which the last two cases need.
    // The number is copied, as every case builds its own hub.
    GameScene* probe = runHub(0);
    const int count = probe->conversations[0]->questionCount;
    // A target of 5 releases the lock at question 4 and not yet at 3. A target of -1 stands for
    // the end of the partner's story, so the release comes at count - 1 and not at count - 2. The
    // case with lockQ 4 is released without adding to the number of partners.
    const Case cases[] = {
        {5, 0, 3, false}, {5, 0, 4, true}, {5, 4, 4, true}, {-1, 0, count - 2, false}, {-1, 0, count - 1, true},
    };
    for (const Case& c : cases) {
        // Lock flags and counts saved by the previous case would otherwise be loaded into the next
        // hub.
        eng::SettingsStore::instance().clear();
        startPlayer("M");
        GameScene* hub = runHub(0);
        Game* game = Game::getInstance();
        for (messageManager* other : hub->conversations) {
            if (other->appearStatus == 2) other->appearStatus = 1;  // only the case's lock may be released
            other->isAnswered = false;
        }
        messageManager& waiting = *hub->conversations[3];
        messageManager& partner = *hub->conversations[0];
        waiting.appearStatus = 2;
        // The lock is held in memory as status 2 and in the store as a flag, and a release has to
        // clear both.
        DataManager::getInstance()->saveData(keys::qLock("M", waiting.characterIndex), true, true);
        waiting.lockQ = c.lockQ;
        // unlockName holds a character number, not a slot, hence the lookup through appearOrder.
        waiting.unlockName = game->appearOrder[0];
        waiting.unlockQ = c.unlockQ;
        partner.questionNumber = c.partnerQuestion;
        partner.isAnswered = false;  // holds the partner still
        // 7 is above what the game counts here, so a release that wrote its own smaller count over
        // it would be noticed.
        DataManager::getInstance()->saveData(keys::contNum("M"), 7, true);
        const int before = game->contCount;
        // Calls the hub's update directly with no time passed, so the change comes from the lock
        // check and not from a delay running out.
        hub->update(0);
        EXPECT_EQ(waiting.appearStatus, c.released ? 1 : 2) << c.unlockQ << " at " << c.partnerQuestion;
        // A partner locked from the start, with lockQ 0, joins the count on release. With lockQ 4
        // the count stays as it was.
        const bool counted = c.released && c.lockQ == 0;
        EXPECT_EQ(game->contCount, before + (counted ? 1 : 0));
        EXPECT_EQ(DataManager::getInstance()->loadData(keys::contNum("M"), 0, true), 7) << "never lowered";
        if (c.released) {
            // The default is true, so the check needs a stored false.
            EXPECT_FALSE(DataManager::getInstance()->loadData(keys::qLock("M", waiting.characterIndex), true, true));
            // The friend list's heading must already show the new count after the same update.
            EXPECT_TRUE(labelWithText(hub->friendNode, "好友(   00" + std::to_string(game->contCount) + ")"));
        }
    }
}

// Each source of a refresh rebuilds its lists in the next frame, once: a flag
// left set would rebuild every frame, a missed one would leave a stale list.
TEST_F(HubTest, RefreshSourcesRebuildTheirListsOnce) {
    struct Case {
        const char* what;
        std::function<void(GameScene&)> raise;
        bool friendsToo;  // the whole of updateLayer, not only the talk list
        std::function<bool(GameScene&)> stillRaised;
    };
    const Case cases[] = {
        {"a conversation's list change", [](GameScene& h) { h.conversations[0]->listDirty = true; }, true,
         [](GameScene& h) { return h.conversations[0]->listDirty; }},
        {"a retry", [](GameScene& h) { h.refreshRequested = true; }, true,
         [](GameScene& h) { return h.refreshRequested; }},
        {"the chat's list change", [](GameScene& h) { h.chatLayer->talkListDirty = true; }, false,
         [](GameScene& h) { return h.chatLayer->talkListDirty; }},
    };
    GameScene* hub = runHub(1);
    // The third case raises a flag on chatLayer, so a chat has to exist.
    hub->talkBtnCallback(hub, 1);  // the chat stays open for the whole test
    ASSERT_TRUE(hub->chatOpen);
    frames(20);
    for (const Case& c : cases) {
        // The names serve as markers. A rebuild replaces the node and the new one has an empty
        // name, so a name that survives means the list was left alone.
        hub->talkNode->setName("before");
        hub->friendNode->setName("before");
        frames(1);
        ASSERT_EQ(hub->talkNode->getName(), "before") << c.what << ": the settled hub rebuilds nothing";
        c.raise(*hub);
        frames(1);
        EXPECT_FALSE(c.stillRaised(*hub)) << c.what;
        EXPECT_EQ(hub->talkNode->getName(), "") << c.what << ": the talk list is rebuilt";
        EXPECT_EQ(hub->friendNode->getName(), c.friendsToo ? "" : "before") << c.what;
        // Marking the new node shows whether the following frame rebuilds the list again.
        hub->talkNode->setName("after");
        frames(1);
        EXPECT_EQ(hub->talkNode->getName(), "after") << c.what << ": and only once";
    }
}

TEST_F(HubTest, FrameArmsTheInterstitialAndTakesTheProfileCardsYes) {
    // One second past the five minutes, and stored before the hub is built and runs its first
    // frame.
    DataManager::getInstance()->saveData(keys::firstPlayTime("M"), std::to_string(kNow - 301), true);
    GameScene* hub = runHub(0);
    ProfileLayer::getInstance()->yesPressed = true;
    frames(1);
    EXPECT_TRUE(DataManager::getInstance()->loadData(keys::canShow(), false, true)) << "five minutes after first play";
    EXPECT_FALSE(ProfileLayer::getInstance()->yesPressed) << "taken by the hub's frame";
    EXPECT_EQ(hub->currentTab, 0);
}

TEST_F(HubTest, BackKeyOnlyClosesTheMoreAppsView) {
    GameScene* hub = runHub(3);
    eng::EventDispatcher& input = *eng::Director::instance().getEventDispatcher();
    input.key(eng::KeyCode::Back, true);
    input.key(eng::KeyCode::Back, false);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GameScene") << "the back key keeps the hub";
    EXPECT_FALSE(eng::Director::instance().isEndRequested());
    // The flag is set directly, without opening the view, because the key handler's effect on it
    // is what counts here. The events below are releases without a press, and a release of the
    // back key is enough to close.
    hub->moreAppsOpen = true;
    input.key(eng::KeyCode::Enter, false);
    EXPECT_TRUE(hub->moreAppsOpen) << "other keys are ignored";
    input.key(eng::KeyCode::Back, false);
    EXPECT_FALSE(hub->moreAppsOpen);
}

TEST_F(HubTest, RegistersWhileOnStage) {
    GameScene* hub = runHub(0);
    EXPECT_EQ(dialogManager::getInstance()->listener, hub);
    // The reset takes the hub off the stage, so the pointer must not be used afterwards. If the
    // listener stayed set, the dialog manager would hold a scene that is gone.
    eng::Director::instance().reset();
    EXPECT_EQ(dialogManager::getInstance()->listener, nullptr);
}

}  // namespace

// A reminder's "open" brings up its partner's chat in the talk tab; one whose
// partner has not appeared yet waits a few seconds of play for it.
TEST_F(HubTest, AReminderOpensItsPartnersChat) {
    GameScene* hub = runHub(0);
    // Status 0 means not appeared. With every conversation put back to it, a chat can open only
    // for the slot that makeStarted brings in.
    for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
    const int slot = 3, character = hub->game->appearOrder[slot];
    makeStarted(*hub, slot, 202301010000);
    // The call takes a character number, which differs from the slot. The chat reports that number
    // plus one.
    hub->openPartnerChat(character);
    EXPECT_EQ(hub->currentTab, GameScene::TalkTab);
    ASSERT_TRUE(hub->chatOpen);
    EXPECT_EQ(hub->chatLayer->characterNumber, character + 1);

    // The first chat has to be closed, or an open chat would say nothing about the second
    // reminder.
    hub->chatLayer->finished = true;
    frames(1);
    ASSERT_FALSE(hub->chatOpen);
    const int later = hub->game->appearOrder[slot + 1];
    hub->openPartnerChat(later);
    EXPECT_FALSE(hub->chatOpen) << "not appeared yet";
    // The request is still pending, so the hub's next frame finds the partner started and opens
    // the chat without another call.
    makeStarted(*hub, slot + 1, 202301010000);
    frames(1);
    ASSERT_TRUE(hub->chatOpen) << "opened once the partner appeared";
    EXPECT_EQ(hub->chatLayer->characterNumber, later + 1);
}

TEST_F(HubTest, AReminderForAPartnerWhoNeverAppearsOpensNothing) {
    GameScene* hub = runHub(0);
    for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
    hub->openPartnerChat(hub->game->appearOrder[5]);
    // Four seconds of frames outlast the wait. -1 then means that no partner is pending, so a
    // later appearance would not open a chat by surprise.
    frames(4 * 60);
    EXPECT_FALSE(hub->chatOpen);
    EXPECT_EQ(hub->pendingChatPartner, -1) << "given up after its few seconds";
}
