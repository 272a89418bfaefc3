// The chat screen around the ending: the ending and video questions and their
// answers, the retry at 79, the story pushed at 80, the video reward and its
// gauge picture, the closing heart, and the review prompt's steps.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "app/game_listeners.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/progress_timer.h"
#include "screens/home/profile_layer.h"
#include "screens/talk/gift_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

// Fixture for chats that stand at, or are driven past, an ending. Its helpers build the chat, find
// the open dialog by z-order and press buttons through the real touch dispatcher, so dialog
// answers take the same path as a player's finger. The outcome of a yes is tested apart from the
// click: tests call onClickYes themselves, because the dialog's yes only raises a flag on
// ProfileLayer.
class EndingsTest : public TalkTest {
protected:
    void SetUp() override {
        TalkTest::SetUp();
        // Both flags live on a singleton, so they are cleared here and a yes from one test can't
        // count in the next.
        ProfileLayer::getInstance()->yesPressed = false;
        ProfileLayer::getInstance()->shown = false;
    }
    void TearDown() override {
        // The review test registers a listener that lives on its own stack; without this reset
        // Game would keep a pointer to a destroyed object.
        Game::getInstance()->setStoreReviewListener(nullptr);
        TalkTest::TearDown();
    }
    TalkLayer& ended(int motion) {
        script({"a", "b", "c"});
        state(3, false);
        // The end flag and the motion are set before open(), so the chat is built as already
        // ended. The motion picks the ending: in these tests 79 leads to a retry and 80 to the
        // story.
        talk->isEnd = true;
        talk->motion = motion;
        return open();
    }
    // The open dialog in the chat's frame: the container at the dialog z-order.
    eng::Node* dialog() const {
        // Returns the first match, or null when no dialog is open; tests use that null to prove an
        // answer closed it.
        for (eng::Node* child : chat->chatFrame->getChildren())
            if (child->getLocalZOrder() == zorder::kDialog) return child;
        return nullptr;
    }
    bool dialogShows(const std::string& text) const { return dialog() && labelWithText(*dialog(), text); }
    // Presses the middle of the node: a 100 by 40 button is touched at its local (50, 20),
    // converted to world space so that moved parents don't matter. Began and Ended share one touch
    // id and one point, which makes a click and not a drag.
    void tap(const eng::Node& node) {
        const eng::Vec2 at =
            node.convertToWorldSpace({node.getContentSize().width / 2, node.getContentSize().height / 2});
        auto* input = eng::Director::instance().getEventDispatcher();
        input->touch(eng::TouchPhase::Began, 1, at);
        input->touch(eng::TouchPhase::Ended, 1, at);
    }
    // 0 yes, 1 no: the dialog's buttons in the order they were built.
    void answer(int which) { tap(*find(*dialog(), "other/ynDialogbtn.png").at(static_cast<size_t>(which))); }
    // Reads the name from the sprite the bar draws with, so it tells which picture is in use, not
    // how full the bar is.
    std::string gauge() const { return std::string(chat->heartBar->getSprite()->pictureName()); }
};

TEST_F(EndingsTest, EndingQuestionsCarryTheirTexts) {
    struct Case {
        int kind;
        std::string title, message, yes, no;
    };
    // Character number 1 of a male player: the secret suffix.
    for (const Case& c : {Case{0, "Congratulations ! ", "Yui的秘密…   ", "马上确认", "先不管   "},
                          Case{1, "BAD END..", "再次挑战吗？", "是   ", "否      "}}) {
        ended(c.kind == 0 ? 90 : 0);
        chat->endBtnCallback(nullptr, c.kind);
        ASSERT_NE(dialog(), nullptr);
        for (const std::string& text : {c.title, c.message, c.yes, c.no}) EXPECT_TRUE(dialogShows(text)) << text;
        answer(1);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(ProfileLayer::getInstance()->yesPressed) << "a no never reaches the hub";
        // The next case opens another chat, so this one has to leave the scene first.
        chat->removeFromParent(true);
    }
}

TEST_F(EndingsTest, AYesIsHandedToTheHubsNextFrame) {
    ended(0);
    chat->endBtnCallback(nullptr, 1);
    answer(0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(ProfileLayer::getInstance()->yesPressed);
    // The script was set up at question 3 and still stands there: the click leaves the restart to
    // a later onClickYes.
    EXPECT_EQ(talk->questionNumber, 3) << "nothing happens inside the click";
}

TEST_F(EndingsTest, BadEndingAt79RetriesAndShowsTheFirstMessageAtOnce) {
    // Stores 79 first, so the 50 loaded at the end can only have been written by the retry.
    DataManager::getInstance()->saveData(keys::motion("M", 0), 79, true);
    ended(79);
    // Raises the one-shot latches by hand, so finding them down afterwards proves the retry
    // lowered them.
    chat->mailShown = chat->messageShown = true;
    const int builds = chat->transcriptBuilds;
    chat->onClickYes();
    EXPECT_FALSE(talk->isEnd);
    EXPECT_EQ(talk->questionNumber, 0);
    EXPECT_EQ(talk->motion, 50);
    EXPECT_EQ(chat->heartLabel->getString(), "50%");
    EXPECT_EQ(gauge(), "TL/tl_hart_max.png");
    EXPECT_GT(chat->transcriptBuilds, builds);
    EXPECT_FALSE(chat->endShown || chat->mailShown || chat->messageShown);
    EXPECT_TRUE(findIn(*chat, "TL/end_frame.png").empty());
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::motion("M", 0), 0, true), 50);
}

// After an ending the reply bar looks and acts off; a retry turns it on again.
TEST_F(EndingsTest, TheReplyBarIsOffAfterAnEndingUntilARetry) {
    DataManager::getInstance()->saveData(keys::motion("M", 0), 79, true);
    ended(79);
    chat->myUpdate(1.0f / 60);
    EXPECT_FALSE(chat->messageButton->isEnabled());
    EXPECT_LT(chat->messageButton->getOpacity(), 255);
    chat->onClickYes();
    // The button follows the conversation in myUpdate, so a step is needed after the retry before
    // its state is read.
    chat->myUpdate(1.0f / 60);
    EXPECT_TRUE(chat->messageButton->isEnabled());
    EXPECT_EQ(chat->messageButton->getOpacity(), 255);
}

TEST_F(EndingsTest, GoodEndingAt80PushesTheStoryAndBackingOutReturns) {
    ended(80);
    chat->onClickYes();
    // Gives the scene change time to finish before the running scene is read.
    frames(1.2f);
    eng::Scene* running = eng::Director::instance().getRunningScene();
    ASSERT_EQ(running->getName(), "GiftScene");
    EXPECT_EQ(GiftScene::frontPageName, "");
    EXPECT_EQ(GiftScene::myNo, 0);
    EXPECT_TRUE(talk->isEnd) << "a good ending is not retried";
    eng::Director::instance().popScene();
    frame();
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene.get());
    EXPECT_EQ(chat->getParent(), scene.get()) << "the same chat screen";
}

// With no ending reached and no video question asked, a yes has nothing to act on: the question
// number and the scene stay as they were.
TEST_F(EndingsTest, ARunningConversationIgnoresAYes) {
    script({"a", "b"});
    state(1, true);
    open();
    chat->onClickYes();
    frame();
    EXPECT_EQ(talk->questionNumber, 1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene.get());
}

TEST_F(EndingsTest, DecliningTheVideoKeepsItPendingAndAcceptingStartsIt) {
    script({"a", "b"});
    state(1, true);
    talk->motion = 20;
    open();
    chat->videoBtnCallback(nullptr);
    for (const char* text : {"快要崩盘！？", "看小视频恢复好感度！         ", "现在马上看", "不看   "})
        EXPECT_TRUE(dialogShows(text)) << text;
    answer(1);
    // A no keeps the request pending, so the question can be asked again. Only the yes, once
    // handled by onClickYes, clears it and saves the flag.
    EXPECT_TRUE(chat->videoPending);
    chat->videoBtnCallback(nullptr);
    answer(0);
    chat->onClickYes();
    EXPECT_FALSE(chat->videoPending);
    EXPECT_TRUE(DataManager::getInstance()->loadData(keys::videoNotShow(), false, true));
}

TEST_F(EndingsTest, TheCardsRetryClosesItAndRestarts) {
    ended(0);
    ProfileLayer::getInstance()->shown = true;
    chat->endHeart->setVisible(true);
    chat->onClickYes();
    EXPECT_FALSE(chat->endHeart->isVisible());
    EXPECT_EQ(talk->questionNumber, 0);
    EXPECT_FALSE(talk->isEnd);
}

TEST_F(EndingsTest, RewardAddsThirtyAndPicksTheGaugeByThe49Rule) {
    struct Case {
        int before;
        const char* picture;
    };
    // The two cases land on either side of 49: 15 + 30 = 45 gives the M picture, 20 + 30 = 50 the
    // plain one.
    for (const Case c : {Case{15, "TL/tl_hart_M_max.png"}, Case{20, "TL/tl_hart_max.png"}}) {
        script({"a", "b"});
        state(1, true);
        talk->motion = c.before;
        open();
        const int builds = chat->transcriptBuilds;
        chat->rewardCallback();
        EXPECT_EQ(talk->motion, c.before + 30);
        EXPECT_EQ(chat->heartLabel->getString(), std::to_string(c.before + 30) + "%");
        EXPECT_EQ(DataManager::getInstance()->loadData(keys::motion("M", 0), 0, true), c.before + 30);
        EXPECT_EQ(gauge(), c.picture) << c.before;
        EXPECT_EQ(chat->transcriptBuilds, builds + 1);
        chat->removeFromParent(true);
    }
}

TEST_F(EndingsTest, ClosingTheVideoBeatsTheHeartWithoutARebuild) {
    script({"a", "b"});
    state(1, true);
    open();
    const int builds = chat->transcriptBuilds;
    // Counted before the call because the chat may already show such frames; only the one added by
    // closeCallback matters.
    const size_t hearts = find(*chat->chatFrame, "TL/tl_hart_frame.png").size();
    chat->closeCallback();
    EXPECT_EQ(find(*chat->chatFrame, "TL/tl_hart_frame.png").size(), hearts + 1);
    EXPECT_EQ(chat->transcriptBuilds, builds);
    EXPECT_EQ(chat->heartEffect, 0);
}

class RateCounter : public StoreReviewListener {
public:
    void onRate() override { ++rates; }
    int rates = 0;
};

TEST_F(EndingsTest, ReviewPromptWalksQuestionThenRating) {
    RateCounter counter;
    Game::getInstance()->setStoreReviewListener(&counter);
    // A saved 1 makes the next frame open the prompt, which moves it to 2 at once; a further frame
    // therefore opens no second one.
    DataManager::getInstance()->saveData(keys::reviewSee(), 1, true);
    script({"a", "b"});
    state(1, true);
    open();
    frame(true);
    ASSERT_NE(chat->reviewLayer, nullptr);
    EXPECT_EQ(chat->reviewLayer->getParent(), chat.get());
    EXPECT_EQ(chat->reviewLayer->getLocalZOrder(), 3020);
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::reviewSee(), 0, true), 2) << "from the moment it opens";
    eng::Node* panel = find(*chat->reviewLayer, "review/evaluation.png").at(0);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(320, 580));
    EXPECT_NE(labelWithText(*chat->reviewLayer, "这个游戏\n您玩的还开心吗？               "), nullptr);
    eng::Node* yes = find(*chat->reviewLayer, "review/btn_valuation_yes_on.png").at(0);
    eng::Node* no = find(*chat->reviewLayer, "review/btn_valuation_no_on.png").at(0);
    const eng::Size b = yes->getContentSize();
    const eng::Size p = panel->getContentSize();
    // The buttons hang under the panel and meet at its middle. With a panel 200 high and buttons
    // 100 by 60, yes is centred at (270, 450) and no at (370, 450), their tops level with the
    // panel's bottom at 480.
    EXPECT_EQ(yes->getPosition(), panel->getPosition() - eng::Vec2(b.width / 2, p.height / 2 + b.height / 2));
    EXPECT_EQ(no->getPosition(), yes->getPosition() + eng::Vec2(b.width, 0));
    frame(true);
    EXPECT_EQ(chat->reviewLayer->getChildren().size(), 6u) << "opened once";

    tap(*yes);
    ASSERT_NE(chat->reviewLayer, nullptr);
    EXPECT_NE(labelWithText(*chat->reviewLayer, "可以的话请您给予评价。            "), nullptr);
    tap(*find(*chat->reviewLayer, "review/btn_valuation_on.png").at(0));
    EXPECT_EQ(chat->reviewLayer, nullptr);
    EXPECT_EQ(counter.rates, 1) << "the store page";
}

TEST_F(EndingsTest, ReviewPromptNoLeadsToFeedbackAndCloseEndsIt) {
    script({"a", "b"});
    state(1, true);
    open();
    // Opens the first step directly instead of through the saved flag; the 2 read at the end was
    // thus stored by the prompt itself.
    chat->setupReview(0);
    tap(*find(*chat->reviewLayer, "review/btn_valuation_no_on.png").at(0));
    ASSERT_NE(chat->reviewLayer, nullptr);
    EXPECT_NE(labelWithText(*chat->reviewLayer, "为了我们能做得更好\n可以的话请不吝给予意见。               "),
              nullptr);
    EXPECT_EQ(find(*chat->reviewLayer, "review/btn_valuation_info_on.png").size(), 1u);
    tap(*find(*chat->reviewLayer, "review/prpfile_close.png").at(0));
    EXPECT_EQ(chat->reviewLayer, nullptr);
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::reviewSee(), 0, true), 2);
}

}  // namespace
