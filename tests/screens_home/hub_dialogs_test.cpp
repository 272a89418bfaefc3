// The hub's dialogs and yes-actions: the dialog's layout on a wider screen,
// the video offer and its double speed with the timer's edges, a reward with
// a chat open, the gender switch with its first-play keys, retrying one
// partner or all ten, and a yes with nothing asked.
#include <gtest/gtest.h>

#include "app/game.h"
#include "conversation/content_library.h"
#include "conversation/message_manager.h"
#include "engine/base/clock.h"
#include "engine/widgets/label.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "screens/home/profile_layer.h"
#include "screens/home/talk_list_rules.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace eng {
// GoogleTest finds this printer by argument-dependent lookup, so it has to live in the namespace
// of Vec2. With it, a failed position check reports coordinates.
static void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace eng

namespace {

DataManager& data() { return *DataManager::getInstance(); }

// No hub is built in SetUp, so a test can still change screen metrics or stored keys before it
// calls runHub. First play counts as kNow, the origin of the timer checks.
class HubDialogsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        startPlayer("M");
    }
    // The clock jumps in one step and a single frame then lets the hub notice it. Delays paced by
    // frames move on by just 1/60 s here, so tests that wait for one call frames(31) as well.
    void advance(int64_t seconds) {
        eng::Clock::instance().useVirtualTime(eng::Clock::instance().now() + seconds);
        frames(1);
    }
    // The dialog's buttons, left to right.
    std::vector<eng::Node*> dialogButtons(GameScene& hub) {
        // With no dialog open the result is empty, so the size assertion fails before a button is
        // indexed.
        return hub.dialogNode ? nodesShowing(hub.dialogNode, "other/ynDialogbtn.png") : std::vector<eng::Node*>{};
    }
    // This looks at the built talk list, which can lag behind the videoOffered flag until the list
    // is rebuilt.
    bool offerRowShown(GameScene& hub) { return nodeShowing(hub.talkNode, "video/btn_movie.png") != nullptr; }
    // The card's yes for a question of subject, as the hub's next frame takes it.
    void cardYes(GameScene& hub, int row, int subject) {
        // The three fields are set before the frame because the hub reads them together when it
        // finds yesPressed. Row 0 is the player's own card and row n belongs to slot n - 1.
        // Subject -1 switches the gender, 0 retries every story, and n retries character n - 1, so
        // row 2 with subject 3 means slot 1 and character 2.
        hub.profileRow = row;
        ProfileLayer::getInstance()->questionSubject = subject;
        ProfileLayer::getInstance()->yesPressed = true;
        frames(1);
    }
};

// A 768 x 1024 tablet: k = 768 / 640 = 1.2; a = 320 - 10 - 150 = 160 scaled
// by k twice would put the 360-wide buttons past the screen's edge: it is
// scaled once, so that they end 12 units inside; b = 160 - 20 - 40 = 100 once.
TEST_F(HubDialogsTest, DialogButtonsStayInsideTheDialogOnAWideScreen) {
    // The metrics come before the hub, so that everything it lays out uses the wide screen.
    Game::setScreenMetrics({0, 0}, {768, 1024}, {768, 1024});
    GameScene* hub = runHub(1);
    hub->videoBtnCallback(hub);
    ASSERT_NE(hub->dialogNode, nullptr);
    EXPECT_TRUE(hub->dialogOpen);
    EXPECT_EQ(hub->dialogNode->getParent(), hub->footerLayer);
    // One above the 3011 of the tab highlight and the badge under the footer layer.
    EXPECT_EQ(hub->dialogNode->getLocalZOrder(), 3012);
    std::vector<eng::Node*> buttons = dialogButtons(*hub);
    ASSERT_EQ(buttons.size(), 2u) << "the offer asks yes or no";
    // The centre of 768 x 1024. The offsets are 160 * 1.2 = 192 and 100 * 1.2 = 120, so the
    // buttons are expected at (192, 392) and (576, 392).
    const eng::Vec2 C(384, 512);
    EXPECT_EQ(buttons[0]->getPosition(), C - eng::Vec2(160 * 1.2f, 100 * 1.2f));
    EXPECT_EQ(buttons[1]->getPosition(), C + eng::Vec2(160 * 1.2f, -100 * 1.2f));
    for (eng::Node* button : buttons) {
        // The content size is unscaled, hence the factor. Half a button is 180 units, so the left
        // one starts at 192 - 180 = 12 and the right one ends at 576 + 180 = 756.
        const float half = button->getContentSize().width * button->getScale() / 2;
        EXPECT_GE(button->getPositionX() - half, 0);
        EXPECT_LE(button->getPositionX() + half, 768);
    }
    EXPECT_NE(labelWithText(hub->dialogNode, "现在马上看"), nullptr);
    EXPECT_NE(labelWithText(hub->dialogNode, "不看   "), nullptr);
}

TEST_F(HubDialogsTest, NoClosesTheOfferAndForgetsTheRequest) {
    GameScene* hub = runHub(1);
    hub->videoBtnCallback(hub);
    EXPECT_TRUE(hub->videoRequested);
    // Answer 1 is no and answer 0 is yes.
    hub->ynBtnCallback(nullptr, 1);
    EXPECT_EQ(hub->dialogNode, nullptr);
    EXPECT_FALSE(hub->dialogOpen);
    EXPECT_FALSE(hub->videoRequested);
    EXPECT_FALSE(data().loadData(keys::videoNotShow(), false, true));
}

TEST_F(HubDialogsTest, YesOnTheOfferStartsTheVideo) {
    GameScene* hub = runHub(1);
    hub->videoBtnCallback(hub);
    hub->ynBtnCallback(nullptr, 0);
    EXPECT_FALSE(hub->videoRequested);
    // The default is false, so this passes only if the yes has stored true.
    EXPECT_TRUE(data().loadData(keys::videoNotShow(), false, true)) << "a video is on screen";
    EXPECT_FALSE(hub->dialogOpen);
}

// Two limits run from the moment of payment: the double speed ends at 300 s and the next offer
// comes at 420 s. Before the first video, the same 420 s count from the first play.
TEST_F(HubDialogsTest, PaidOutVideoDoublesTheSpeedForFiveMinutes) {
    GameScene* hub = runHub(1);
    frames(1);
    advance(420);
    ASSERT_TRUE(hub->videoOffered) << "seven minutes after the first start";
    ASSERT_TRUE(offerRowShown(*hub));
    hub->videoBtnCallback(hub);
    hub->ynBtnCallback(nullptr, 0);
    // The stand-in video plays its 15 s of game time, then the network pays.
    EXPECT_FALSE(hub->doubleSpeedActive);
    // One jump covers the whole video, and the frame after it delivers the reward. The stored time
    // is therefore the clock's value right after the jump.
    advance(15);
    const int64_t paid = eng::Clock::instance().now();
    EXPECT_EQ(data().loadData(keys::lastVideoTime(), "0", true), std::to_string(paid));
    EXPECT_TRUE(hub->doubleSpeedActive);
    EXPECT_FALSE(hub->videoOffered);
    // The close follows the reward, and the notice is checked after both. A close without a reward
    // opens no dialog, as a later test shows.
    hub->onAdsVideoClosed();
    // The default is the opposite of the expected value, so a missing key would fail here.
    EXPECT_FALSE(data().loadData(keys::videoNotShow(), true, true));
    EXPECT_EQ(hub->titleLabel->getString(), "对话(2倍)   ");
    std::vector<eng::Node*> buttons = dialogButtons(*hub);
    ASSERT_EQ(buttons.size(), 1u) << "the notice has one button";
    EXPECT_EQ(buttons[0]->getPositionX(), 320);
    EXPECT_NE(labelWithText(hub->dialogNode, "5一分钟内速度变成2倍了。      "), nullptr);
    // Here just the first contCount slots are checked, while the end of the double speed is
    // checked on every conversation.
    for (int slot = 0; slot < hub->game->contCount; ++slot) EXPECT_TRUE(hub->conversations[slot]->doubleTimeOn);
    EXPECT_TRUE(offerRowShown(*hub)) << "the list is rebuilt half a second later";
    // 31 frames are about 0.517 s, just past the half second that the rebuild waits.
    frames(31);
    EXPECT_FALSE(offerRowShown(*hub));
    hub->ynBtnCallback(nullptr, 1);

    advance(299);
    EXPECT_TRUE(hub->doubleSpeedActive) << "299 s after the video";
    advance(1);
    EXPECT_FALSE(hub->doubleSpeedActive) << "300 s";
    EXPECT_EQ(hub->titleLabel->getString(), "对话   ");
    for (messageManager* conversation : hub->conversations) EXPECT_FALSE(conversation->doubleTimeOn);
    EXPECT_FALSE(hub->videoOffered);
    // 299 + 1 + 119 = 419 s since the payment, one second short of the next offer.
    advance(119);
    EXPECT_FALSE(hub->videoOffered) << "419 s";
    advance(1);
    EXPECT_TRUE(hub->videoOffered) << "420 s";
    EXPECT_TRUE(offerRowShown(*hub));
}

// An unreadable first play time counts as now, so the elapsed time is 0 and no offer comes even
// with the clock 10000 s ahead.
TEST_F(HubDialogsTest, OfferTimerFromTheFirstStartAndItsBadInput) {
    struct Case {
        const char* firstPlay;
        int64_t after;
        bool offered;
    } cases[] = {
        {"1700000000", 419, false}, {"1700000000", 420, true}, {"not a time", 10000, false},  // unreadable reads as now
    };
    GameScene* hub = runHub(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstPlay) + " +" + std::to_string(c.after));
        data().saveData(keys::firstPlayTime("M"), c.firstPlay, true);
        // The cases share one hub, so an offer left over from the previous case has to be cleared.
        // The clock is set from kNow each time and does not add up over the cases.
        hub->videoOffered = false;
        eng::Clock::instance().useVirtualTime(kNow + c.after);
        frames(1);
        EXPECT_EQ(hub->videoOffered, c.offered);
    }
}

TEST_F(HubDialogsTest, VideoClosedWithoutRewardChangesNothing) {
    GameScene* hub = runHub(1);
    hub->onAdsVideoClosed();
    EXPECT_FALSE(hub->doubleSpeedActive);
    EXPECT_EQ(hub->dialogNode, nullptr) << "no notice without a reward";
}

TEST_F(HubDialogsTest, RewardWithAChatOpenGoesToTheChat) {
    GameScene* hub = runHub(1);
    TalkLayer* chat = TalkLayer::create();
    // The chat takes the character number plus one, so 1 goes with character 0 in slot 0.
    chat->init(1, "知夏", hub->conversations[0]);
    hub->addChild(chat, 3020);
    // The chat is attached by hand, so both the pointer and the flag must be set for the hub to
    // see an open chat.
    hub->chatLayer = chat;
    hub->chatOpen = true;
    // The delayed reward shows up as one more running action on the chat. It is gone after 31
    // frames, once its 0.5 s have passed.
    const size_t before = chat->getNumberOfRunningActions();
    hub->onAdsVideoReward();
    EXPECT_FALSE(hub->doubleSpeedActive);
    EXPECT_EQ(data().loadData(keys::lastVideoTime(), "0", true), "0");
    EXPECT_EQ(chat->getNumberOfRunningActions(), before + 1) << "the chat's reward, 0.5 s later";
    frames(31);
    EXPECT_EQ(chat->getNumberOfRunningActions(), before);
    EXPECT_FALSE(hub->doubleSpeedActive);
}

TEST_F(HubDialogsTest, GenderSwitchStoresTheFirstPlayKeysOnlyTheFirstTime) {
    GameScene* hub = runHub(0);
    // Set before the switch, to show that the conversations of the new gender take the double
    // speed over.
    hub->doubleSpeedActive = true;
    ProfileLayer::getInstance()->showProfile(hub, true, 0);
    cardYes(*hub, 0, -1);
    EXPECT_EQ(hub->game->gender, "F");
    EXPECT_EQ(data().loadData(keys::gender(), "", true), "F");
    EXPECT_FALSE(ProfileLayer::getInstance()->shown);
    EXPECT_TRUE(data().loadData(keys::firstPlayGender("F"), false, true));
    EXPECT_EQ(data().loadData(keys::firstPlayTime("F"), "", true), std::to_string(kNow));
    // The start time is kNow spelled out as UTC digits, from year to second, not as a count of
    // seconds.
    EXPECT_EQ(data().loadData(keys::startTime("F"), "", true), "20231114221320");
    for (messageManager* conversation : hub->conversations) {
        EXPECT_EQ(conversation->genderCode, "F");
        EXPECT_TRUE(conversation->doubleTimeOn) << "double speed carried over";
    }
    EXPECT_EQ(ProfileLayer::getInstance()->names[0], ContentLibrary::instance().character("F", 0).fullName);
    EXPECT_EQ(hub->shortNames[0], ContentLibrary::instance().character("F", 0).shortName);

    // The clock moves on so that a rewritten key would read kNow + 1000 and differ from the kept
    // value.
    eng::Clock::instance().useVirtualTime(kNow + 1000);
    cardYes(*hub, 0, -1);
    EXPECT_EQ(hub->game->gender, "M");
    EXPECT_EQ(data().loadData(keys::firstPlayTime("M"), "", true), std::to_string(kNow)) << "kept";
    cardYes(*hub, 0, -1);
    EXPECT_EQ(data().loadData(keys::firstPlayTime("F"), "", true), std::to_string(kNow)) << "kept the second time";
}

TEST_F(HubDialogsTest, RetryFromAPartnersCardOrThePlayersOwn) {
    GameScene* hub = runHub(0);
    // The default 0 makes a removed key and a stored 0 look alike, and both count as reset.
    auto questionOf = [](int c) { return data().loadData(keys::questionNumber("M", c), 0, true); };
    const int partners[] = {0, 2, 9};  // slots 0, 1, 2
    struct Case {
        int row;
        int subject;
        std::vector<int> reset;
        std::vector<int> kept;
    } cases[] = {
        {2, 3, {2}, {0, 9}},    // the card of slot 1 (character 2), opened from its row
        {0, 0, {0, 2, 9}, {}},  // the player's own card: all ten
    };
    for (const Case& c : cases) {
        // Store and running conversations are both set to 7 in every case, so that they agree
        // before the yes and a reset from the earlier case does not carry over.
        for (int p : partners) data().saveData(keys::questionNumber("M", p), 7, true);
        for (messageManager* conversation : hub->conversations) conversation->questionNumber = 7;
        cardYes(*hub, c.row, c.subject);
        // The hub drops the row once the yes is handled. The first case proves it, as it starts
        // from row 2.
        EXPECT_EQ(hub->profileRow, 0);
        for (int p : c.reset) EXPECT_EQ(questionOf(p), 0) << "character " << p;
        for (int p : c.kept) EXPECT_EQ(questionOf(p), 7) << "character " << p;
    }
}

// Every tab counts the same partners met: the retry of all stories from the
// player's own card does not bring in partners who have not appeared yet.
TEST_F(HubDialogsTest, RetryingEveryStoryLeavesThePartnersNotMetUnmet) {
    GameScene* hub = runHub(0);
    // Started conversations are counted from their own state, apart from contCount, because a
    // retry could leave the two out of step.
    auto startedCount = [&] {
        int started = 0;
        for (messageManager* conversation : hub->conversations) started += talk_list::isStarted(*conversation);
        return started;
    };
    ASSERT_EQ(hub->game->contCount, 1);
    ASSERT_EQ(startedCount(), 1);
    cardYes(*hub, 0, 0);
    // cardYes has already run one frame. Another gives the hub time to act on what the yes
    // requested.
    frames(1);
    EXPECT_EQ(data().loadData(keys::contNum("M"), 0, true), 1);
    EXPECT_EQ(hub->game->contCount, 1);
    EXPECT_EQ(startedCount(), 1) << "the gift tab unlocks only the partner met";
    advance(180);
    EXPECT_EQ(hub->game->contCount, 2) << "the next partner still comes at its time";
    EXPECT_EQ(startedCount(), 2);
}

TEST_F(HubDialogsTest, AYesWithNothingAskedChangesNothing) {
    GameScene* hub = runHub(0);
    // A stored 7 makes an unwanted retry visible, as a retry would bring it back to 0.
    data().saveData(keys::questionNumber("M", 0), 7, true);
    hub->onClickYes();  // from outside, no dialog open, no card question answered
    EXPECT_EQ(data().loadData(keys::questionNumber("M", 0), 0, true), 7);
    EXPECT_EQ(hub->game->gender, "M");
    EXPECT_FALSE(hub->refreshRequested);
}

}  // namespace
