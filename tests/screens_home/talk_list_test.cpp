// The talk list: rows newest first around the ad rows and the offer row, the
// inner height, the preview rules, the unread markers with the 96-byte cut,
// and opening one chat however often a row is tapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/base/utf8.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_view.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "screens/home/talk_list_rules.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

using talk_list::rowIndex;

TEST(TalkListRules, RowIndexSkipsTheOfferAndAdRows) {
    // Ad rows stand at 1, 5 and 9, so the plain ranks skip those. An offer takes row 0 as well,
    // which moves rank 0 to row 2; rank 3 goes from row 4 to row 6, because row 5 is an ad.
    const int plain[] = {0, 2, 3, 4, 6, 7, 8, 10, 11, 12};
    const int offered[] = {2, 3, 4, 6, 7, 8, 10, 11, 12, 13};
    for (int rank = 0; rank < 10; ++rank) {
        EXPECT_EQ(rowIndex(rank, false), plain[rank]) << rank;
        EXPECT_EQ(rowIndex(rank, true), offered[rank]) << rank;
    }
}

TEST(TalkListRules, AdRowsAndInnerHeight) {
    struct Case {
        int contCount;
        bool offered;
        int adRows;
        float inner;  // in a 866-unit view
    };
    // A row is 118 high: 7 conversations and 3 ad rows give 10 x 118 = 1180, and the offer adds
    // one more for 1298. With 4 conversations, 6 rows make 708, less than the view, so the view's
    // height counts, 866.4 cut to 866. The number of ad rows goes up at 4 and again at 7
    // conversations.
    const Case cases[] = {{0, false, 1, 866},  {1, false, 1, 866}, {3, false, 1, 866},
                          {3, true, 1, 866},   {4, false, 2, 866}, {6, false, 2, 944},
                          {7, false, 3, 1180}, {7, true, 3, 1298}, {10, false, 3, 1534}};
    for (const Case& c : cases) {
        EXPECT_EQ(talk_list::adRowCount(c.contCount), c.adRows) << c.contCount;
        EXPECT_EQ(talk_list::innerHeight(c.contCount, c.offered, 866.4f), c.inner) << c.contCount << c.offered;
    }
}

TEST(TalkListRules, NewestFirstWithTiesInSlotOrder) {
    // The two 9s come in slot order, 1 then 3, followed by the stamps 7, 5 and 1; the zero stamps
    // tie as well and keep the order 2, 5, 6, 8, 9.
    const int64_t stamps[10] = {5, 9, 0, 9, 7, 0, 0, 1, 0, 0};
    int order[10];
    talk_list::sortByRecency(stamps, order);
    EXPECT_THAT(order, ::testing::ElementsAre(1, 3, 4, 0, 7, 2, 5, 6, 8, 9));
}

TEST(TalkListRules, UnreadPreviewCutsAtACharacterBoundary) {
    const std::string ascii(100, 'a');
    EXPECT_EQ(talk_list::unreadPreview(ascii), std::string(96, 'a') + "...");
    EXPECT_EQ(talk_list::unreadPreview(std::string(96, 'a')), std::string(96, 'a'));
    std::string chinese;
    for (int i = 0; i < 33; ++i) chinese += "字";  // 99 bytes
    EXPECT_EQ(talk_list::unreadPreview(chinese), chinese.substr(0, 96) + "...");
    std::string split = "a";
    for (int i = 0; i < 48; ++i) split += "é";  // 97 bytes: byte 96 is inside a letter
    // The last letter takes bytes 95 and 96, counted from 0. A plain cut after 96 bytes would keep
    // only half of it, so the cut moves back to 95 bytes, the "a" and 47 whole letters.
    const std::string cut = talk_list::unreadPreview(split);
    EXPECT_EQ(cut, split.substr(0, 95) + "...");
    EXPECT_TRUE(eng::utf8::isValid(cut));
}

class TalkListTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        startPlayer("M");
        hub = runHub(1);
        ASSERT_NE(hub, nullptr);
        // Clears whatever the new player's hub began with, so that a test's list holds only the
        // conversations it starts itself.
        for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
    }
    // Starts these slots with these stamps and rebuilds the list.
    void start(const std::vector<std::pair<int, int64_t>>& slots, bool offered = false) {
        for (auto [slot, stamp] : slots) makeStarted(*hub, slot, stamp);
        // The count and the offer flag are set before the rebuild, because the rows and the inner
        // height are laid out from them.
        Game::getInstance()->contCount = static_cast<int>(slots.size());
        hub->videoOffered = offered;
        hub->setupTalkSelectNode(true);
    }
    float inner() const { return hub->talkScroll->getInnerContainerSize().height; }
    // The middle of a row, counted from the top while y grows upwards: in an inner height of 866,
    // row 0 lies at 866 - 59 = 807 and row 1 at 866 - 177 = 689. Fractions are cut off.
    float rowY(int row) const {
        return static_cast<float>(static_cast<int>(inner() - 118 * (static_cast<float>(row) + 0.5f)));
    }
    // The y of the row showing a slot.
    float slotY(int slot) const {
        // rowSlot and rowBadge share the index k, which is the order in which the rows were made
        // and not their place on the screen. A slot without a row gives -1, which no row's height
        // equals.
        for (int k = 0; k < 10; ++k)
            if (hub->rowSlot[k] == slot) return hub->rowBadge[k]->getPositionY();
        return -1;
    }
    // Heights of the rows with a friend button, the ad and offer rows included. As a set it
    // compares places on the screen without regard to the order in which the rows were made.
    std::set<float> rowButtonYs() const {
        std::set<float> ys;
        for (eng::Node* node : nodesShowing(hub->talkScroll, "talk/talk_friend_off.png"))
            ys.insert(node->getPositionY());
        return ys;
    }
    GameScene* hub = nullptr;
};

TEST_F(TalkListTest, FrameOfTheTab) {
    start({{0, 202301011200}});
    EXPECT_EQ(hub->talkNode->getLocalZOrder(), 3005);
    EXPECT_TRUE(hub->talkNode->isVisible());
    eng::ui::ScrollView* list = hub->talkScroll;
    // The screen's 1136 less 85 at the top and 185 at the bottom leaves 866. The anchor is the
    // middle of the lower edge, so the list begins right above the footer's 185.
    EXPECT_EQ(list->getContentSize(), (eng::Size{640, 1136 - 85 - 185}));
    EXPECT_EQ(list->getPosition(), eng::Vec2(320, 185));
    EXPECT_EQ(list->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_FALSE(list->isBounceEnabled());
    EXPECT_FALSE(list->isSwallowTouches());
    eng::Node* background = nodeShowing(hub->talkNode, "home/home_friend_off.png");
    EXPECT_FLOAT_EQ(background->getScaleY(), 1136.0f / 90);
    EXPECT_EQ(background->getLocalZOrder(), 3001);
}

TEST_F(TalkListTest, ThreeConversationsAroundTheAdRow) {
    // A larger stamp is newer, so the order is slot 1, 0, 2. Row 1 goes to the ad, and the ranks
    // 0, 1 and 2 land in rows 0, 2 and 3.
    start({{0, 202301011200}, {1, 202301011300}, {2, 202301011100}});
    EXPECT_EQ(inner(), 866) << "4 rows are less than the view";
    EXPECT_EQ(slotY(1), rowY(0));
    EXPECT_EQ(slotY(0), rowY(2));
    EXPECT_EQ(slotY(2), rowY(3));
    EXPECT_EQ(rowButtonYs(), (std::set<float>{rowY(0), rowY(1), rowY(2), rowY(3)}));
    EXPECT_THAT(hub->rowSlot, ::testing::ElementsAre(0, 1, 2, -1, -1, -1, -1, -1, -1, -1)) << "rows made in slot order";
}

TEST_F(TalkListTest, OfferRowOnTopShiftsTheCharacters) {
    start({{0, 202301011200}, {1, 202301011300}, {2, 202301011100}}, true);
    EXPECT_EQ(slotY(1), rowY(2));
    EXPECT_EQ(slotY(0), rowY(3));
    EXPECT_EQ(slotY(2), rowY(4));
    EXPECT_EQ(rowButtonYs(), (std::set<float>{rowY(0), rowY(1), rowY(2), rowY(3), rowY(4)}));
    eng::Node* movie = nodeShowing(hub->talkScroll, "video/btn_movie.png");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->getPositionY(), rowY(0));
    EXPECT_NE(labelWithText(hub->talkScroll, "你知道能让回信速度加倍的方法吗？                "), nullptr);
    EXPECT_NE(nodeShowing(hub->talkScroll, "talk/talk_icon/talk_icon_F_10.png"), nullptr);
}

TEST_F(TalkListTest, EqualStampsKeepSlotOrder) {
    start({{4, 202301011200}, {2, 202301011200}, {6, 202301011200}});
    EXPECT_EQ(slotY(2), rowY(0));
    EXPECT_EQ(slotY(4), rowY(2));
    EXPECT_EQ(slotY(6), rowY(3));
}

TEST_F(TalkListTest, RowsForOneFourAndSevenConversations) {
    for (int count : {1, 4, 7}) {
        // start does not end any conversation, so those of the round before are cleared first.
        for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
        std::vector<std::pair<int, int64_t>> slots;
        for (int s = 0; s < count; ++s) slots.push_back({s, 202301010000 + s});  // the last slot is newest
        start(slots);
        const int rows = count + talk_list::adRowCount(count);
        EXPECT_EQ(inner(), std::max(866, rows * 118)) << count;
        std::set<float> expected;
        for (int r = 0; r < rows; ++r) expected.insert(rowY(r));
        EXPECT_EQ(rowButtonYs(), expected) << count;
        // The last slot is newest, so slot s has rank count - 1 - s. With 4 conversations slot 0
        // has rank 3 and lies in row 4, one lower than its rank because of the ad in row 1.
        for (int s = 0; s < count; ++s)
            EXPECT_EQ(slotY(s), rowY(rowIndex(count - 1 - s, false))) << count << " slot " << s;
        // Each conversation has one marker picture, whether it is visible or not; the ad rows have
        // none.
        EXPECT_EQ(nodesShowing(hub->talkScroll, "talk/talk_batch.png").size(), static_cast<size_t>(count));
    }
}

TEST_F(TalkListTest, CharacterRowParts) {
    start({{1, 202301011200}});  // slot 1 is character 2
    const float y = rowY(0);
    eng::Node* icon = nodeShowing(hub->talkScroll, "talk/talk_icon/talk_icon_F_03.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPosition(), eng::Vec2(48 + 10, y));
    EXPECT_EQ(icon->getLocalZOrder(), 3006);
    eng::Label* name = labelWithText(hub->talkScroll, hub->shortNames[2]);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getPosition(), eng::Vec2(58 + 48 + 10, y));
    // Name and preview share one point, x = 116 at the row's middle. The name is anchored at its
    // bottom left and the preview at its top left, so the name stands above the middle and the
    // preview hangs below it.
    EXPECT_EQ(name->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(name->getFontSize(), 23);
    eng::Label* preview = hub->rowPreview[0];
    EXPECT_EQ(preview->getPosition(), name->getPosition());
    EXPECT_EQ(preview->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(preview->getDimensions(), (eng::Size{390, 50}));
    EXPECT_EQ(preview->getLineSpacing(), -5);
    EXPECT_EQ(hub->rowBadge[0]->getPosition(), eng::Vec2(640 - 30 - 20, y));
    EXPECT_EQ(hub->rowBadge[0]->getLocalZOrder(), 3007);
    EXPECT_FALSE(hub->rowBadge[0]->isVisible());
    EXPECT_EQ(hub->rowBadgeCount[0]->getString(), "0");
    eng::Node* line = nodesShowing(hub->talkScroll, "home/list_Border.png").front();
    EXPECT_EQ(line->getScaleX(), 80);
}

TEST_F(TalkListTest, PreviewRules) {
    messageManager& talk = *hub->conversations[0];
    talk.appearStatus = 1;
    const std::string& name = hub->shortNames[talk.characterIndex];
    // The saved choice that the "own answer" case reads: with question 3 current, the preview goes
    // one back, to entry 2, and shows answers[2][1].
    DataManager::getInstance()->saveData(keys::anwser("M", talk.characterIndex, 2), 1, true);
    struct Case {
        const char* what;
        bool ready, answered, end;
        int question, motion;
        std::string expected;
    };
    // For an ended story the preview tells the ending instead of a question or an answer. 79 and
    // 80 lie on either side of the limit in motion that separates the bad ending from the good
    // one.
    const Case cases[] = {
        {"ready question", true, false, false, 3, 50, talk.getQ(3)},
        {"own answer", false, true, false, 3, 50, talk.answers[2][1]},
        {"nothing yet", false, true, false, 0, 50, ""},
        {"bad ending", false, true, true, 3, 79, "她没有再联系过来了...。            "},
        {"good ending", false, true, true, 3, 80, name + "送来的…？"},
    };
    for (const Case& c : cases) {
        talk.messageReadyFlag = c.ready;
        talk.isAnswered = c.answered;
        talk.isEnd = c.end;
        talk.questionNumber = c.question;
        talk.motion = c.motion;
        // A mail notice can take the place of these texts, as the next test shows, so the flag is
        // kept down.
        talk.mailFlag = 0;
        EXPECT_EQ(talk_list::previewText(talk, name, false), c.expected) << c.what;
    }
    talk.isEnd = true;
    talk.motion = 10;
    EXPECT_EQ(talk_list::previewText(talk, name, true), "他没有再联系过来了...。         ");
}

TEST_F(TalkListTest, MailNoticeAndLockedMidStoryPreviews) {
    messageManager& talk = *hub->conversations[0];
    ASSERT_GE(talk.mailCount, 1);
    talk.appearStatus = 1;
    talk.questionNumber = talk.mailQuestion[0];
    talk.messageReadyFlag = false;
    talk.isAnswered = true;
    talk.mailFlag = 1;
    EXPECT_EQ(talk_list::previewText(talk, "x", false), talk.checkNotiMail(1));
    EXPECT_FALSE(talk.checkNotiMail(1).empty());

    talk.mailFlag = 0;
    // Status 2 alone does not decide whether there is a row; lockQ does. With 4 the story waits at
    // question 4, so the row stays and shows the last answer, entry 3 with choice 2. With 0
    // nothing has been said yet and the row is gone.
    talk.appearStatus = 2;
    talk.lockQ = 4;
    talk.questionNumber = 4;
    DataManager::getInstance()->saveData(keys::qLock("M", talk.characterIndex), true, true);
    DataManager::getInstance()->saveData(keys::anwser("M", talk.characterIndex, 3), 2, true);
    EXPECT_EQ(talk_list::previewText(talk, "x", false), talk.answers[3][2]);
    EXPECT_TRUE(talk_list::isStarted(talk)) << "waiting in mid-story keeps its row";
    talk.lockQ = 0;
    EXPECT_FALSE(talk_list::isStarted(talk)) << "waiting before its first message has no row";
}

TEST_F(TalkListTest, UnreadMarkersAndTheLongQuestionCut) {
    start({{0, 202301011200}, {1, 202301011300}});
    messageManager& talk = *hub->conversations[1];
    talk.questions[talk.questionNumber] = std::string(120, 'q');
    talk.messageReadyFlag = true;
    talk.isAnswered = false;
    hub->conversations[0]->messageReadyFlag = false;
    hub->setupTalkSelectNode(true);  // as the first frame would
    // Set to the count messageSD is about to find, so this call only updates the markers of the
    // rows just built. After Readed the count falls to 0, differs from the stored 1 and brings the
    // rebuild.
    hub->shownUnreadCount = 1;
    hub->messageSD();
    EXPECT_EQ(hub->unreadCount, 1);
    EXPECT_EQ(hub->rowSlot[1], 1);
    EXPECT_TRUE(hub->rowBadge[1]->isVisible());
    EXPECT_EQ(hub->rowBadgeCount[1]->getString(), "1");
    EXPECT_EQ(hub->rowPreview[1]->getString(), std::string(96, 'q') + "...");
    EXPECT_FALSE(hub->rowBadge[0]->isVisible()) << "a slot without news has no marker";
    EXPECT_TRUE(hub->talkBadge->isVisible());
    EXPECT_EQ(hub->talkBadgeCount->getString(), "1");

    talk.Readed(true);
    hub->messageSD();
    EXPECT_EQ(hub->unreadCount, 0);
    EXPECT_FALSE(hub->talkBadge->isVisible());
    EXPECT_EQ(hub->shownUnreadCount, 0) << "a changed count rebuilt the list";
    EXPECT_FALSE(hub->rowBadge[1]->isVisible());
}

TEST_F(TalkListTest, SlotWithoutRowNeverShowsAMarker) {
    start({{0, 202301011200}});
    messageManager& unlisted = *hub->conversations[5];
    // Ready but not started: counting it would raise the tab's unread number for a message that no
    // row shows.
    unlisted.appearStatus = 0;
    unlisted.messageReadyFlag = true;
    hub->messageSD();
    EXPECT_EQ(hub->unreadCount, 0);
    EXPECT_FALSE(hub->rowBadge[0]->isVisible());
}

TEST_F(TalkListTest, ChatSlidesInAndDoubleTapsOpenOneChat) {
    start({{0, 202301011200}});
    frames(1);
    // Turns the row's place in the list into a point on the screen: the list begins at y = 185,
    // and while it shows its top the content is shifted by the view's height less the inner
    // height. Here both are 866, so the row lies at 185 + 807 = 992.
    const eng::Vec2 row{320, 185 + rowY(0) + (866 - inner())};
    tap(row);
    EXPECT_TRUE(hub->chatOpen) << "a tap on the row opens the chat";
    // The second tap and the direct callback both come while a chat is open and must not add
    // another, which is why the chats among the hub's children are counted.
    tap(row);
    hub->talkBtnCallback(hub, 1);
    int chats = 0;
    for (eng::Node* child : hub->getChildren()) chats += dynamic_cast<TalkLayer*>(child) != nullptr;
    EXPECT_EQ(chats, 1);
    ASSERT_TRUE(hub->chatOpen);
    TalkLayer* chat = hub->chatLayer;
    EXPECT_EQ(chat->getLocalZOrder(), 3020);
    EXPECT_EQ(chat->characterNumber, hub->conversations[0]->characterIndex + 1);
    EXPECT_EQ(chat->conversation, hub->conversations[0]);
    frames(12);
    EXPECT_TRUE(chat->swipeEnabled) << "set once the slide is over";
    EXPECT_EQ(chat->getPosition(), eng::Vec2(0, 0));
}

// Whatever the chat added while it was open shows in its row once it closes.
TEST_F(TalkListTest, ReturningFromAChatShowsWhatItNowEndsWith) {
    // No other partner appears meanwhile: that would rebuild the list anyway.
    DataManager::getInstance()->saveData(keys::firstPlayTime("M"), std::to_string(kNow + 1000000000), true);
    start({{0, 202301011200}});
    frames(1);
    messageManager& talk = *hub->conversations[0];
    makeStarted(*hub, 0, 202301011200);
    hub->setupTalkSelectNode(true);
    const std::string ownReply = talk.getA(talk.questionNumber + 2);
    ASSERT_EQ(hub->rowPreview[0]->getString(), ownReply);
    hub->talkBtnCallback(hub, 1);
    ASSERT_TRUE(hub->chatOpen);
    // The partner's reply comes and is read in the open chat.
    talk.messageReadyFlag = true;
    talk.isAnswered = false;
    talk.Readed(true);
    // Tells the hub that the chat is over; its next update closes it and has to refresh the row as
    // well, because no new message follows that would bring a rebuild.
    hub->chatLayer->finished = true;
    hub->update(0);
    ASSERT_FALSE(hub->chatOpen);
    EXPECT_EQ(hub->rowPreview[0]->getString(), talk.getQ());
}

std::vector<std::pair<int, int64_t>> tenConversations() {
    std::vector<std::pair<int, int64_t>> slots;
    for (int slot = 0; slot < 10; ++slot) slots.push_back({slot, 202301011200 + slot});
    return slots;
}

TEST_F(TalkListTest, ARebuildKeepsTheScrollOffsetClampedToTheNewHeight) {
    start(tenConversations());
    const float view = hub->talkScroll->getContentSize().height;
    const float top = view - inner();
    // 13 rows make 1534, so the top lies at 866 - 1534 = -668 and the position runs from there up
    // to 0 at the bottom. The check makes sure that 300 more stays within this range.
    ASSERT_LT(top, -300);
    hub->talkScroll->setInnerContainerPosition({0, top + 300});
    hub->setupTalkSelectNode(true);
    EXPECT_EQ(hub->talkScroll->getInnerContainerPosition().y, view - inner() + 300) << "a new message while scrolled";

    // At the bottom the list is 668 away from its top. Seven conversations give a height of 1180,
    // which leaves only 1180 - 866 = 314 to scroll, so the distance is cut to that and the
    // position becomes 0.
    hub->talkScroll->jumpToBottom();
    for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
    start({{0, 202301011200},
           {1, 202301011300},
           {2, 202301011400},
           {3, 202301011500},
           {4, 202301011600},
           {5, 202301011700},
           {6, 202301011800}});
    EXPECT_EQ(hub->talkScroll->getInnerContainerPosition().y, 0) << "a shorter list: at most its bottom";
}

// The list must not reorder between a finger's touch-down and release (a
// reply came in for another partner): the rebuild waits for the release, so
// the tap opens the row it went down on.
TEST_F(TalkListTest, ATapOpensThePartnerWhoseRowWasUnderTheFinger) {
    start({{0, 202301011300}, {1, 202301011200}});
    const eng::Vec2 topRow{320, 185 + rowY(0) + (866 - inner())};
    ASSERT_EQ(slotY(0), rowY(0)) << "slot 0 is newest, on top";
    eng::EventDispatcher& input = *eng::Director::instance().getEventDispatcher();
    input.touch(eng::TouchPhase::Began, 1, topRow);
    const eng::ui::ScrollView* pressedList = hub->talkScroll;
    // Slot 1 is now the newest. If the list were rebuilt at once, this slot would take the top row
    // and the release would open it instead of slot 0.
    makeStarted(*hub, 1, 202301011400);
    hub->setupTalkSelectNode(true);  // as a new message would
    EXPECT_EQ(hub->talkScroll, pressedList) << "no rebuild under the finger";
    EXPECT_EQ(slotY(0), rowY(0));
    input.touch(eng::TouchPhase::Ended, 1, topRow);
    ASSERT_TRUE(hub->chatOpen);
    EXPECT_EQ(hub->chatLayer->conversation, hub->conversations[0]);
    // The request blocked while the finger was down is kept in listRebuildPending; the first frame
    // after the release carries it out and clears the flag.
    frames(1);
    EXPECT_NE(hub->talkScroll, pressedList) << "the waiting rebuild ran once the finger lifted";
    EXPECT_FALSE(hub->listRebuildPending);
}

}  // namespace
