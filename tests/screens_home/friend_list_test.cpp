// The friend list: the player's entry, the count caption, one row per started
// conversation in slot order, and the profile card each entry opens.
#include <gtest/gtest.h>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_view.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "screens/home/profile_layer.h"

namespace {

// Builds the hub with a chosen set of started conversations, then finds rows, icons and captions
// in the node tree by picture name or text and checks their positions. Taps are sent through the
// real event dispatcher at world positions, and the row the hub recorded is read back. The list
// depends on two things that must be set before it is built: the state of the hub's conversations
// and the contCount of the Game singleton. A rebuild replaces the scroll view, so nodes found
// earlier must be looked up again.
class FriendListTest : public HomeTest {
protected:
    // Clears the status of all conversations first, so that only the given slots count as started.
    // makeStarted does not touch contCount, so it is set by hand, and the list is built last
    // because it reads both.
    GameScene* hubWith(const std::string& gender, const std::vector<int>& slots) {
        startPlayer(gender, "小明 ");
        GameScene* hub = runHub(0);
        for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
        for (int slot : slots) makeStarted(*hub, slot, 202301010000 + 10 - slot);  // newest in reverse slot order
        Game::getInstance()->contCount = static_cast<int>(slots.size());
        hub->setupFriendNode(true);
        return hub;
    }
};

// Header bottom 1051: strip at 1026, player button (720 x 90) at 956, line 1 at
// 911, caption at 881, line 2 at 861, the list from 185 to 858.5.
TEST_F(FriendListTest, PlayerEntryAndCaption) {
    // With no partner started, only the fixed parts and an empty scroll view remain.
    GameScene* hub = hubWith("F", {});
    eng::Node* list = hub->friendNode;
    EXPECT_EQ(list->getLocalZOrder(), 3005);
    eng::Node* strip = nodeShowing(list, "home/home_Border_profile.png");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), eng::Vec2(320, 1026));
    EXPECT_EQ(strip->getScaleX(), 80);
    EXPECT_EQ(strip->getScaleY(), 50);
    eng::Label* caption = labelWithText(list, "人物简介      ");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), eng::Vec2(30, 1038));
    EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0, 1));

    // The background and the player entry share one picture. The tree walk meets the background
    // first, so index 1 is the entry.
    std::vector<eng::Node*> buttons = nodesShowing(list, "home/home_friend_off.png");
    ASSERT_EQ(buttons.size(), 2u) << "background and player entry";
    eng::Node* player = buttons[1];
    EXPECT_EQ(worldPosition(player), eng::Vec2(320, 956));
    eng::Node* icon = nodeShowing(list, "profile/prpfile_icon_F_player.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPosition(), eng::Vec2(68, 956));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.6f);
    eng::Label* name = labelWithText(list, "小明 ");
    ASSERT_NE(name, nullptr) << "the saved name, blanks kept";
    EXPECT_EQ(name->getPosition(), eng::Vec2(128, 956));
    EXPECT_EQ(name->getLocalZOrder(), 3006);

    // The count is padded with zeros to three digits, so 0 reads 000 and 5 reads 005. The blanks
    // belong to the text, as labelWithText compares exactly.
    eng::Label* count = labelWithText(list, "好友(   000)");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getPosition(), eng::Vec2(30, 881));
    std::vector<eng::Node*> lines = nodesShowing(list, "home/list_Border.png");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->getPosition(), eng::Vec2(320, 911));
    EXPECT_EQ(lines[1]->getPosition(), eng::Vec2(320, 861));

    // The view is 673.5 high, from 185 up to 858.5. With no rows the inner container keeps that
    // height and does not shrink to nothing.
    EXPECT_EQ(hub->friendScroll->getContentSize(), (eng::Size{640, 861 - 2.5f - 185}));
    EXPECT_EQ(hub->friendScroll->getInnerContainerSize().height, 861 - 2.5f - 185) << "never less than the view";
    EXPECT_EQ(hub->friendScroll->getPosition(), eng::Vec2(320, 185));
}

TEST_F(FriendListTest, RowsInSlotOrderNotRecency) {
    GameScene* hub = hubWith("M", {1, 3, 4, 6, 8});
    ASSERT_NE(labelWithText(hub->friendNode, "好友(   005)"), nullptr);
    eng::Node* inner = hub->friendScroll->getInnerContainer();
    const float height = hub->friendScroll->getInnerContainerSize().height;
    std::vector<eng::Node*> rows = nodesShowing(inner, "home/home_friend_off.png");
    ASSERT_EQ(rows.size(), 5u);
    const int slots[] = {1, 3, 4, 6, 8};
    for (size_t k = 0; k < 5; ++k) {
        // A slot is a place in the order of appearance, while c is the partner's own index. Names
        // are looked up by c and icon files are numbered c + 1, so mixing up slot and c would show
        // the wrong partner.
        const int c = Game::getInstance()->appearOrder[slots[k]];
        // Rows hang from the top of the inner container: the first centre is half a row down and
        // each next one 90 lower, so k = 2 sits at height - 225.
        EXPECT_EQ(rows[k]->getPosition(), eng::Vec2(320, height - 45 - 90.0f * static_cast<float>(k))) << k;
        char icon[80];
        std::snprintf(icon, sizeof icon, "profile/prplfile_icon/prpfile_icon_F_%02d.png", c + 1);
        eng::Node* picture = nodeShowing(inner, icon);
        ASSERT_NE(picture, nullptr) << icon;
        EXPECT_EQ(picture->getPosition(), eng::Vec2(68, rows[k]->getPositionY()));
        eng::Label* name = labelWithText(inner, hub->shortNames[c]);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getPositionY(), rows[k]->getPositionY());
    }
}

TEST_F(FriendListTest, EntriesOpenTheCardOfTheirRow) {
    GameScene* hub = hubWith("M", {0, 2});
    frames(1);
    eng::Node* inner = hub->friendScroll->getInnerContainer();
    std::vector<eng::Node*> rows = nodesShowing(inner, "home/home_friend_off.png");
    ASSERT_EQ(rows.size(), 2u);
    tap(worldPosition(rows[1]));
    // Row numbers are slot plus one because 0 means the player's own entry. The second visible row
    // belongs to slot 2 and so reports 3, not its place in the list.
    EXPECT_EQ(hub->profileRow, 3) << "slot 2 plus one";
    ProfileLayer* card = ProfileLayer::getInstance();
    ASSERT_TRUE(card->shown);
    EXPECT_NE(labelWithText(hub, card->names[Game::getInstance()->appearOrder[2]]), nullptr) << "that partner's card";
    // The same point is tapped before and after closing the card, so the card alone explains why
    // the first tap leaves profileRow at 3.
    tap({320, 956});
    EXPECT_EQ(hub->profileRow, 3) << "the open card covers the list";
    card->closeProfile();
    tap({320, 956});
    EXPECT_EQ(hub->profileRow, 0) << "the player's own entry";
    // Called directly because no row on screen could send this number.
    hub->profileBtnCallback(hub, 11);
    EXPECT_EQ(hub->profileRow, 0) << "a row beyond the list is ignored";
}

// A partner appearing between a finger's touch-down and release rebuilds the
// list: the rebuild waits for the release, so that the tap still lands.
TEST_F(FriendListTest, ATapSurvivesARebuildUnderTheFinger) {
    GameScene* hub = hubWith("M", {0, 2});
    frames(1);
    std::vector<eng::Node*> rows = nodesShowing(hub->friendScroll->getInnerContainer(), "home/home_friend_off.png");
    ASSERT_EQ(rows.size(), 2u);
    const eng::Vec2 at = worldPosition(rows[1]);
    // The touch phases are sent one by one instead of through tap(), so that the list can change
    // while the finger is down.
    eng::EventDispatcher& input = *eng::Director::instance().getEventDispatcher();
    input.touch(eng::TouchPhase::Began, 1, at);
    // Kept only to compare addresses. It must not be dereferenced after the rebuild, which may
    // have freed the view.
    const eng::ui::ScrollView* pressedList = hub->friendScroll;
    // Slot 1 comes between the two rows shown. An immediate rebuild would push slot 2 one row
    // down, and the release at the old position would land on slot 1, giving row 2 instead of 3.
    makeStarted(*hub, 1, 202301011400);
    Game::getInstance()->contCount = 3;
    hub->setupFriendNode(true);  // as a partner's appearance would
    EXPECT_EQ(hub->friendScroll, pressedList) << "no rebuild under the finger";
    input.touch(eng::TouchPhase::Ended, 1, at);
    EXPECT_EQ(hub->profileRow, 3) << "the row it went down on";
    // The postponed rebuild needs a frame after the release, not just the release itself.
    frames(1);
    EXPECT_NE(hub->friendScroll, pressedList) << "the waiting rebuild ran once the finger lifted";
    EXPECT_FALSE(hub->friendRebuildPending);
    EXPECT_NE(labelWithText(hub->friendNode, "好友(   003)"), nullptr);
}

// The caption follows contCount while the rows follow the conversations that have really started.
// With a count of 3 and one started, the list must stop after one row.
TEST_F(FriendListTest, FewerStartedThanCountedEndsTheList) {
    GameScene* hub = hubWith("M", {2});
    Game::getInstance()->contCount = 3;
    hub->setupFriendNode(true);
    EXPECT_NE(labelWithText(hub->friendNode, "好友(   003)"), nullptr);
    EXPECT_EQ(nodesShowing(hub->friendScroll->getInnerContainer(), "home/home_friend_off.png").size(), 1u);
}

}  // namespace
