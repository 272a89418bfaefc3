// The gift tab (locks, marks, badge, opening an album) and the other tab
// (tile grid and the reminder switch).
#include <gtest/gtest.h>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Checks two tabs of the hub, which the fixtures open as page 2 (gifts) and page 3 (other). The
// gift tests change the conversations and saved values first and then call setupGiftNode, since
// locks, marks and badge are worked out when the tab is built. Button presses are made by calling
// the hub's callbacks directly, and the result is read from the saved data, the pictures shown,
// the log or the running scene.
class GiftTabTest : public HomeTest {
protected:
    // The base setup must come first, as it opens the save that startPlayer writes to. Clearing
    // each appearStatus makes every album start out locked.
    void SetUp() override {
        HomeTest::SetUp();
        startPlayer("M");
        hub = runHub(2);
        for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
    }
    // Belongs to the running scene, not to the fixture. A test that runs another hub must assign
    // this again.
    GameScene* hub = nullptr;
};

// Of ten albums, slots 0 to 3 end up unlocked, which leaves 6 locks. Slot 3 has been opened
// already, so 3 NEW marks remain and the badge reads 3.
TEST_F(GiftTabTest, StartedPartnersUnlockWithMarksAndBadge) {
    for (int slot : {0, 1, 2}) makeStarted(*hub, slot, 202301010000);
    // Slots 3 and 4 share status 2 and a saved qLock and differ in lockQ: 5 unlocks the album, 0
    // keeps it locked.
    messageManager& midStory = *hub->conversations[3];
    midStory.appearStatus = 2;
    midStory.lockQ = 5;
    messageManager& beforeFirst = *hub->conversations[4];
    beforeFirst.appearStatus = 2;
    beforeFirst.lockQ = 0;
    for (int slot : {3, 4})
        DataManager::getInstance()->saveData(keys::qLock("M", hub->conversations[slot]->characterIndex), true, true);
    // Both stories have ended, so only motion separates them. 80 earns the complete mark and 79
    // just misses it.
    hub->conversations[1]->isEnd = true;
    hub->conversations[1]->motion = 80;
    hub->conversations[2]->isEnd = true;
    hub->conversations[2]->motion = 79;
    // The saved data is keyed by the partner's index and gender, not by slot, hence the lookup
    // through the conversation.
    DataManager::getInstance()->saveData(keys::giftSee("F", hub->conversations[3]->characterIndex), true, true);
    hub->setupGiftNode(true);

    EXPECT_EQ(nodesShowing(hub->giftNode, "present/album_lock.png").size(), 6u);
    EXPECT_EQ(nodesShowing(hub->giftNode, "present/new.png").size(), 3u) << "slots 0-2; slot 3 was opened";
    EXPECT_EQ(nodesShowing(hub->giftNode, "present/complete.png").size(), 1u) << "80 only";
    EXPECT_NE(labelWithText(hub->giftNode, hub->fullNames[hub->conversations[3]->characterIndex]), nullptr);
    EXPECT_TRUE(hub->giftBadge->isVisible());
    EXPECT_EQ(hub->giftBadgeCount->getString(), "3");
}

// Not tall (1136 / 640 < 1.78): icons at 0.8, steps 195 x 130 from the unscaled 130 x 130.
TEST_F(GiftTabTest, GridOfThreeTwoThreeTwo) {
    hub->setupGiftNode(true);
    std::vector<eng::Node*> icons = nodesShowing(hub->giftNode, "present/album_lock.png");
    ASSERT_EQ(icons.size(), 10u);
    // The top row's centre is at 971: below the 85 title band and a gap of 15, then half of the
    // unscaled 130 icon.
    const float top = 1136 - 85 - 15 - 65;
    // Rows of two are shifted by half a step to sit between the columns of three: 125 + 97.5 =
    // 222.5.
    const eng::Vec2 expected[] = {{125, top},          {320, top},         {515, top},       {222.5f, top - 130},
                                  {417.5f, top - 130}, {125, top - 260},   {320, top - 260}, {515, top - 260},
                                  {222.5f, top - 390}, {417.5f, top - 390}};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(icons[i]->getPosition(), expected[i]) << i;
        EXPECT_FLOAT_EQ(icons[i]->getScale(), 0.8f);
    }
    EXPECT_FALSE(hub->giftBadge->isVisible());
}

// Each name sits just under its own icon, clear of every other icon and of
// the footer, and every NEW mark is wholly on screen, whatever the frame.
TEST_F(GiftTabTest, NamesStayUnderTheirIconsAndMarksOnScreen) {
    struct Frame {
        const char* name;
        eng::Size size;
    };
    // The names give the device frame and the sizes what it becomes at a width of 640, with the
    // fraction dropped: 400 * 640 / 240 gives 1066 and 975 * 640 / 450 gives 1386.
    const Frame frames[] = {
        {"640 x 960", {640, 960}}, {"240 x 400", {640, 1066}}, {"640 x 1136", {640, 1136}}, {"450 x 975", {640, 1386}}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        // The metrics have to be set before the hub is run, so that its layout is made for this
        // frame.
        Game::setScreenMetrics({0, 0}, f.size, f.size);
        hub = runHub(2);
        // All ten are started and none has been opened, so each album shows its icon, its name and
        // a NEW mark.
        for (int slot = 0; slot < 10; ++slot) makeStarted(*hub, slot, 202301010000);
        hub->setupGiftNode(true);
        std::vector<eng::Node*> icons, names, marks;
        // The three lists are matched by index, which relies on the tab adding its children in the
        // same album order for each kind. The size checks below guard the indexing.
        for (eng::Node* node : hub->giftNode->getChildren()) {
            if (node->pictureName().starts_with("present/Icon/")) icons.push_back(node);
            if (node->pictureName() == "present/new.png") marks.push_back(node);
            if (dynamic_cast<eng::Label*>(node)) names.push_back(node);
        }
        ASSERT_EQ(icons.size(), 10u);
        ASSERT_EQ(names.size(), 10u);
        ASSERT_EQ(marks.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            const eng::Rect name = names[i]->getBoundingBox();
            const eng::Rect own = icons[i]->getBoundingBox();
            // The y axis points up, so this difference is the gap between the icon's lower edge
            // and the top of its name. It must lie between 0 and 10.
            EXPECT_GE(own.minY() - name.maxY(), 0) << "name " << i << " under its icon";
            EXPECT_LE(own.minY() - name.maxY(), 10) << "name " << i << " close to its icon";
            EXPECT_GT(name.minY(), 185) << "name " << i << " above the footer";
            // All icons are checked, not just the name's own, because the staggered rows below
            // could reach into a long name.
            for (size_t k = 0; k < 10; ++k)
                EXPECT_FALSE(name.intersects(icons[k]->getBoundingBox())) << "name " << i << ", icon " << k;
            const eng::Rect mark = marks[i]->getBoundingBox();
            EXPECT_LE(mark.maxX(), f.size.width) << "mark " << i;
        }
    }
}

TEST_F(GiftTabTest, OnlyUnlockedIconsOpenTheAlbum) {
    // The callback takes the partner's index, so slot 1 is translated first.
    const int c = Game::getInstance()->appearOrder[1];
    hub->presentBtnCallback(hub, c);
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GameScene") << "locked: nothing happens";
    EXPECT_FALSE(DataManager::getInstance()->loadData(keys::giftSee("F", c), false, true));

    makeStarted(*hub, 1, 202301010000);
    // The tab is not rebuilt after makeStarted, so the press itself must look at the
    // conversation's current state. The album is marked as seen at once, while the scene change
    // gets some frames to finish.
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
    eng::log::Capture log;
    hub->pushBtnCallback(hub);
    // The default passed is the opposite of the expected value, here and after the second press,
    // so the result can only come from the store.
    EXPECT_FALSE(DataManager::getInstance()->loadData(keys::isPushUpOn(), true, true));
    EXPECT_EQ(hub->pushSwitch->pictureName(), "other/btn_push_off.png");
    EXPECT_TRUE(log.contains("NotificationManager: Cancel all notifications."))
        << "the reminders scheduled before are cancelled at once";
    // A second capture is needed because the first one already holds the cancel message.
    eng::log::Capture on;
    hub->pushBtnCallback(hub);
    EXPECT_TRUE(DataManager::getInstance()->loadData(keys::isPushUpOn(), false, true));
    EXPECT_EQ(hub->pushSwitch->pictureName(), "other/btn_push_on.png");
    EXPECT_FALSE(on.contains("Cancel all notifications")) << "switching on cancels nothing";
}

// Tiles 213 x 180 below the 85-unit title band.
TEST_F(OtherTabTest, TileGrid) {
    startPlayer("M");
    GameScene* hub = runHub(3);
    // The first row's centre is at 961, below the title band and half a tile of 180. Columns 213
    // wide have their centres near 107, 320 and 533.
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
