// The chat screen's frame: header, footer and gauge placement, the one-shot
// latches over a whole real conversation stepped by the hub as well, opening
// an ended chat, the review prompt's flag, the back button and the swipe.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "engine/base/clock.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/progress_timer.h"
#include "engine/widgets/scroll_view.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"
#include "ui/smart_button.h"

namespace {

class FrameTest : public TalkTest {
protected:
    eng::Node* part(const std::string& picture) const { return find(*chat->chatFrame, picture).at(0); }
    void drag(float fromX, std::initializer_list<float> toXs) {
        auto* input = eng::Director::instance().getEventDispatcher();
        input->touch(eng::TouchPhase::Began, 1, {fromX, 500});
        for (float x : toXs) input->touch(eng::TouchPhase::Moved, 1, {x, 500});
        input->touch(eng::TouchPhase::Ended, 1, {toXs.end()[-1], 500});
    }
};

TEST_F(FrameTest, HeaderFooterAndGaugeSitWhereTheyBelong) {
    script({"a", "b"});
    state(0, true);
    talk->motion = 50;
    open();
    eng::Node* header = find(*chat->chatFrame, "home/header_bg.png").at(1);
    const float headerH = header->getContentSize().height;
    EXPECT_EQ(header->getPosition(), eng::Vec2(320, 960 - headerH / 2));
    EXPECT_EQ(part("talk/btn_back.png")->getPosition(), eng::Vec2(40, header->getPositionY()));
    eng::Label* name = labelWithText(*chat->chatFrame, "Yui");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getPosition(), header->getPosition() - eng::Vec2(0, 8));
    eng::Node* footer = part("footer/footer_bg.png");
    EXPECT_EQ(footer->getPosition(), eng::Vec2(320, footer->getContentSize().height / 2));
    EXPECT_EQ(chat->messageButton->getPosition(), footer->getPosition() + eng::Vec2(-2, 45));
    EXPECT_EQ(chat->heartFrame->getPosition(), eng::Vec2(640 - 50 - 55, header->getPositionY() - headerH / 2));
    EXPECT_EQ(chat->heartLabel->getString(), "50%");
    EXPECT_FALSE(chat->endHeart->isVisible());
    EXPECT_EQ(part("TL/TL_wallimages/profile_tl_bg_F_01.png")->getLocalZOrder(), 3004);
    EXPECT_EQ(chat->transcript->getLocalZOrder(), 3005);
    EXPECT_EQ(chat->heartLabel->getLocalZOrder(), 3007);
    EXPECT_EQ(chat->chatFrame->getLocalZOrder(), 3005);
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::notiText("M", 0), "", true), "Yui: a");

    frame(true);
    EXPECT_FLOAT_EQ(chat->heartBar->getPercentage(), 50);
}

// The wallpaper shows the partner of the other gender: only a male player
// gets the female partners' pictures, every other code the male ones.
TEST_F(FrameTest, TheWallpaperFollowsThePlayersGenderCode) {
    struct Case {
        const char* gender;
        const char* wallpaper;
    };
    const Case cases[] = {
        {"M", "TL/TL_wallimages/profile_tl_bg_F_01.png"},
        {"F", "TL/TL_wallimages/profile_tl_bg_M_01.png"},
        {"", "TL/TL_wallimages/profile_tl_bg_M_01.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gender);
        Game::getInstance()->gender = c.gender;
        script({"a", "b"});
        state(0, true);
        open();
        EXPECT_EQ(find(*chat->chatFrame, c.wallpaper).size(), 1u);
        chat->removeFromParent();
    }
}

// Plays partner 0 of list M from its first message to its ending with the
// chat open, the hub stepping the same conversation every step as well. Every
// event the chat shows (read receipt, new message or ending, mail, story log)
// must rebuild the transcript exactly once.
TEST_F(FrameTest, EveryEventRebuildsTheTranscriptOnce) {
    conversation(0);
    open();
    int expected = chat->transcriptBuilds;
    bool readMark = talk->readMark, ready = talk->messageReady(), ended = talk->isEnd;
    int mailFlag = talk->mailFlag, story = talk->splogStatus;
    int replies = 0, mails = 0;
    // The read receipt is one event per reply: the partner reading a mail later raises the mark again.
    bool receiptShown = false;
    for (int step = 0; step < 200000 && !(ended && step > 0); ++step) {
        eng::Clock::instance().advance(2);
        talk->update(2);  // the hub's step
        const int before = chat->transcriptBuilds;
        chat->myUpdate(2);
        eng::Director::instance().mainLoop(2);

        int events = 0;
        if (talk->readMark && !readMark && !receiptShown) {
            ++events;
            receiptShown = true;
        }
        if ((talk->messageReady() && !ready) || (talk->isEnd && !ended)) ++events;
        if (talk->mailFlag == 1 && mailFlag != 1) ++events;
        if (talk->splogStatus != 0 && story == 0) ++events;
        ASSERT_EQ(chat->transcriptBuilds - before, events) << "step " << step << " question " << talk->questionNumber;
        expected += events;

        if (talk->mailFlag == 1) {
            // Read the mail the way the player does: open its notice, wait for the reveal, close it.
            const int j = mails++;
            chat->mailBtnCallback(nullptr, j, false);
            eng::Director::instance().mainLoop(5);
            eng::Director::instance().mainLoop(1.0f / 60);
            ASSERT_TRUE(chat->mailCloseButton->isVisible());
            chat->closeBtnCallback(nullptr, 1);
        }
        if (talk->messageReady() && !talk->isAnswered && !talk->isEnd) {
            chat->massageBtnCallback(nullptr, 1);
            ASSERT_NE(chat->choicePanel, nullptr);
            int favourable = 0;
            while (talk->choiceOrder[favourable] != 0) ++favourable;
            chat->massageBtnCallback(nullptr, 2 + favourable);
            expected += 1;  // the reply's own rebuild
            receiptShown = false;
            ++replies;
        }
        readMark = talk->readMark, ready = talk->messageReady(), ended = talk->isEnd;
        mailFlag = talk->mailFlag, story = talk->splogStatus;
    }
    EXPECT_TRUE(talk->isEnd);
    EXPECT_EQ(replies, talk->questionCount - 1);
    EXPECT_EQ(mails, 2);
    EXPECT_EQ(chat->transcriptBuilds, expected);
    EXPECT_FALSE(findIn(*chat, "TL/end_frame.png").empty());
    EXPECT_TRUE(chat->endHeart->isVisible());  // favourable all the way: the good ending
}

TEST_F(FrameTest, AnEndedChatShowsItsEndingAtOnceAndDoesNotRebuildAgain) {
    script({"a", "b", "c"});
    state(2, true);
    talk->isEnd = true;
    talk->motion = 90;
    open();
    EXPECT_TRUE(chat->endShown);
    EXPECT_EQ(findIn(*chat, "TL/end_frame.png").size(), 1u);
    const int builds = chat->transcriptBuilds;
    frame(true);
    frame(true);
    EXPECT_EQ(chat->transcriptBuilds, builds);
}

TEST_F(FrameTest, TheReviewFlagIsTakenOnce) {
    script({"a", "b"});
    state(0, true);
    open();
    DataManager::getInstance()->saveData(keys::reviewSee(), 1, true);
    frame(true);
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::reviewSee(), 0, true), 2);
}

TEST_F(FrameTest, TheBackButtonSlidesTheScreenOutInAFewFrames) {
    script({"a", "b"});
    state(0, true);
    open();
    chat->closeBtnCallback(nullptr, 0);
    frames(0.1f);
    EXPECT_FALSE(chat->finished);
    frames(0.1f);
    EXPECT_TRUE(chat->finished);
    EXPECT_FLOAT_EQ(chat->getPositionX(), 640);
}

TEST_F(FrameTest, ASwipeClosesOnlyPastEightyAndOnlyRightwards) {
    struct Case {
        const char* name;
        bool enabled;
        std::initializer_list<float> path;  // x positions of the finger after a start at 100
        bool closes;
        float releasedX;  // where the screen stands at release
    };
    const Case cases[] = {
        {"past 80", true, {150, 181}, true, 81},
        {"exactly 80", true, {180}, false, 80},
        {"stepped back", true, {250, 90}, false, -10},
        {"before the slide-in ended", false, {250}, false, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script({"a", "b"});
        state(0, true);
        open();
        chat->swipeEnabled = c.enabled;
        drag(100, c.path);
        if (c.closes) {
            frames(0.25f);
            EXPECT_FALSE(chat->finished);
            frames(0.1f);
            EXPECT_TRUE(chat->finished);
        } else {
            frames(0.2f);
            EXPECT_FALSE(chat->finished);
            EXPECT_FLOAT_EQ(chat->getPositionX(), c.enabled ? 0 : c.releasedX);
        }
        chat->removeFromParent();
    }
}

TEST_F(FrameTest, ALeftwardDragMovesTheScreenBackOnlyWhileItIsOut) {
    script({"a", "b"});
    state(0, true);
    open();
    auto* input = eng::Director::instance().getEventDispatcher();
    input->touch(eng::TouchPhase::Began, 1, {300, 500});
    input->touch(eng::TouchPhase::Moved, 1, {250, 500});
    EXPECT_FLOAT_EQ(chat->getPositionX(), 0);  // at the left edge already
    input->touch(eng::TouchPhase::Moved, 1, {400, 500});
    EXPECT_FLOAT_EQ(chat->getPositionX(), 100);
    input->touch(eng::TouchPhase::Moved, 1, {280, 500});  // left of the start while the screen is out
    EXPECT_FLOAT_EQ(chat->getPositionX(), -20);
    EXPECT_TRUE(chat->draggingBack);
    input->touch(eng::TouchPhase::Moved, 1, {270, 500});  // no longer out: it stays
    EXPECT_FLOAT_EQ(chat->getPositionX(), -20);
    input->touch(eng::TouchPhase::Cancelled, 1, {270, 500});
    EXPECT_FLOAT_EQ(chat->getPositionX(), -20);
}

}  // namespace
