// The gift tab (locks, marks, badge, opening an album) and the other tab
// (tile grid and the reminder switch).
#include <gtest/gtest.h>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

class GiftTabTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        startPlayer("M");
        hub = runHub(2);
        for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
    }
    GameScene* hub = nullptr;
};

TEST_F(GiftTabTest, StartedPartnersUnlockWithMarksAndBadge) {
    for (int slot : {0, 1, 2}) makeStarted(*hub, slot, 202301010000);
    messageManager& midStory = *hub->conversations[3];
    midStory.appearStatus = 2;
    midStory.lockQ = 5;
    messageManager& beforeFirst = *hub->conversations[4];
    beforeFirst.appearStatus = 2;
    beforeFirst.lockQ = 0;
    for (int slot : {3, 4})
        DataManager::getInstance()->saveData(keys::qLock("M", hub->conversations[slot]->characterIndex), true, true);
    hub->conversations[1]->isEnd = true;
    hub->conversations[1]->motion = 80;
    hub->conversations[2]->isEnd = true;
    hub->conversations[2]->motion = 79;
    DataManager::getInstance()->saveData(keys::giftSee("F", hub->conversations[3]->characterIndex), true, true);
    hub->setupGiftNode(true);

    EXPECT_EQ(nodesShowing(hub->giftNode, "present/album_lock.png").size(), 6u);
    EXPECT_EQ(nodesShowing(hub->giftNode, "present/new.png").size(), 3u) << "slots 0-2; slot 3 was opened";
    EXPECT_EQ(nodesShowing(hub->giftNode, "present/complete.png").size(), 1u) << "80 only";
    EXPECT_NE(labelWithText(hub->giftNode, hub->fullNames[hub->conversations[3]->characterIndex]), nullptr);
    EXPECT_TRUE(hub->giftBadge->isVisible());
    EXPECT_EQ(hub->giftBadgeCount->getString(), "3");
}

// Not tall (1136 / 640 < 1.78): icons at 0.8, steps 225 x 150 from the unscaled 150 x 150.
TEST_F(GiftTabTest, GridOfThreeTwoThreeTwo) {
    hub->setupGiftNode(true);
    std::vector<eng::Node*> icons = nodesShowing(hub->giftNode, "present/album_lock.png");
    ASSERT_EQ(icons.size(), 10u);
    const float top = 1136 - 85 - 15 - 75;
    const eng::Vec2 expected[] = {{95, top},           {320, top},         {545, top},       {207.5f, top - 150},
                                  {432.5f, top - 150}, {95, top - 300},    {320, top - 300}, {545, top - 300},
                                  {207.5f, top - 450}, {432.5f, top - 450}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(icons[i]->getPosition(), expected[i]) << i;
        EXPECT_FLOAT_EQ(icons[i]->getScale(), 0.8f);
    }
    EXPECT_FALSE(hub->giftBadge->isVisible());
}

TEST_F(GiftTabTest, OnlyUnlockedIconsOpenTheAlbum) {
    const int c = Game::getInstance()->appearOrder[1];
    hub->presentBtnCallback(hub, c);
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GameScene") << "locked: nothing happens";
    EXPECT_FALSE(DataManager::getInstance()->loadData(keys::giftSee("F", c), false, true));

    makeStarted(*hub, 1, 202301010000);
    hub->presentBtnCallback(hub, c);
    EXPECT_TRUE(DataManager::getInstance()->loadData(keys::giftSee("F", c), false, true));
    frames(10);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GiftScene");
}

class OtherTabTest : public HomeTest {};

TEST_F(OtherTabTest, ReminderSwitchToggles) {
    startPlayer("F");
    GameScene* hub = runHub(3);
    EXPECT_EQ(hub->pushSwitch->pictureName(), "other/btn_push_on.png") << "never stored means on";
    hub->pushBtnCallback(hub);
    EXPECT_FALSE(DataManager::getInstance()->loadData(keys::isPushUpOn(), true, true));
    EXPECT_EQ(hub->pushSwitch->pictureName(), "other/btn_push_off.png");
    hub->pushBtnCallback(hub);
    EXPECT_TRUE(DataManager::getInstance()->loadData(keys::isPushUpOn(), false, true));
    EXPECT_EQ(hub->pushSwitch->pictureName(), "other/btn_push_on.png");
}

// Tiles 213 x 180 below the 85-unit title band.
TEST_F(OtherTabTest, TileGrid) {
    startPlayer("M");
    GameScene* hub = runHub(3);
    const float top = 1136 - 85 - 90;
    const std::pair<const char*, eng::Vec2> tiles[] = {
        {"other/btn_other_twitter.jpg", {107, top}},    {"other/btn_other_review.jpg", {533, top}},
        {"other/btn_other_mail.jpg", {107, top - 180}}, {"other/btn_other_moreApp.png", {320, top - 180}},
        {"other/btn_other_FB.jpg", {533, top - 180}},
    };
    for (const auto& [picture, at] : tiles) {
        eng::Node* tile = nodeShowing(hub->otherNode, picture);
        ASSERT_NE(tile, nullptr) << picture;
        EXPECT_EQ(tile->getPosition(), at) << picture;
        EXPECT_EQ(tile->getLocalZOrder(), 3007);
    }
    EXPECT_EQ(nodesShowing(hub->otherNode, "other/line.jpg").size(), 4u);
    hub->appBtnCallback(hub);
    EXPECT_TRUE(hub->moreAppsOpen);
}

}  // namespace
