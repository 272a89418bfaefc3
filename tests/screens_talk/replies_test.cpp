// Answering in the chat: when the choice panel opens, what it shows, which
// answer slot a tap sends, the gauge afterwards and the transcript view's
// geometry around the panel. Taps go through the engine's touch dispatch.
#include <gtest/gtest.h>

#include <string>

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

// Checks how answering works in the open chat, from opening the choice panel to the view after the
// reply. Each test scripts the questions, sets the state and then opens the screen, in that order,
// because open() needs an existing conversation. Choices are then made by touches on the nodes or
// by calling the button callback directly. Its tag 0 closes the panel, 1 opens it, and 2 + i picks
// the choice at display position i.
class RepliesTest : public TalkTest {
protected:
    // Both phases land on the node's middle, converted from its own space to world space. The
    // dispatcher then decides what was hit, a step that a direct callback skips.
    void tap(eng::Node& node) {
        const eng::Vec2 at =
            node.convertToWorldSpace({node.getContentSize().width / 2, node.getContentSize().height / 2});
        auto* input = eng::Director::instance().getEventDispatcher();
        input->touch(eng::TouchPhase::Began, 1, at);
        input->touch(eng::TouchPhase::Ended, 1, at);
    }
    void openPanel() { chat->massageBtnCallback(nullptr, 1); }
    // The choice buttons share one picture, so child order is what tells them apart: element i is
    // display position i, counted from the top.
    std::vector<eng::Node*> choices() const { return find(*chat->choicePanel, "TL/TL_massage_ques.jpg"); }
    std::string gaugePicture() const { return std::string(chat->heartBar->getSprite()->pictureName()); }
    eng::Vec2 viewPosition() const { return chat->transcript->getPosition(); }
    float viewHeight() const { return chat->transcript->getContentSize().height; }
};

TEST_F(RepliesTest, ThePanelOpensOnlyForAWaitingQuestionBeforeTheLast) {
    struct Case {
        const char* name;
        int questionNumber;
        bool waiting, ended, opens;
    };
    // With three questions scripted, index 2 is the last one and has no reply to give, so a
    // waiting question 2 must not open the panel.
    const Case cases[] = {
        {"partner still writing", 1, false, false, false},
        {"question waiting", 1, true, false, true},
        {"last question", 2, true, false, false},
        {"ended", 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script({"a", "b", "c"});
        state(c.questionNumber, c.waiting);
        talk->isEnd = c.ended;
        talk->motion = 80;  // an ended conversation at 80 still reports its question
        open();
        tap(*chat->messageButton);
        EXPECT_EQ(chat->choicePanel != nullptr, c.opens);
        EXPECT_EQ(chat->messageButton->isEnabled(), !c.opens);
        EXPECT_FLOAT_EQ(viewPosition().y, c.opens ? 440 : 185);
        // The next case opens a new screen in the same scene, so this one has to leave it first.
        chat->removeFromParent();
    }
}

TEST_F(RepliesTest, ThePanelShowsTheChoicesInDisplayOrder) {
    script({"a", "b", "c"});
    state(1, true);
    // choiceOrder maps a display position to an answer slot. In 2, 0, 1 no position equals its
    // slot and the reverse mapping differs too, so mixing up the two directions shows.
    talk->choiceOrder[0] = 2, talk->choiceOrder[1] = 0, talk->choiceOrder[2] = 1;
    open();
    openPanel();
    EXPECT_EQ(chat->transcript->getContentSize(), eng::Size(640, 960 - 590));
    auto buttons = choices();
    ASSERT_EQ(buttons.size(), 3u);
    // Each value counts from the first: 374 - 110 - 8 = 256 and 374 - 220 - 14 = 140.
    const float ys[] = {374, 256, 140};  // the backdrop's top minus 11, the gaps 0, 8, 14 and 110 per choice
    const char* texts[] = {"A1-2", "A1-0", "A1-1"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->getPosition(), eng::Vec2(320, ys[i]));
        eng::Label* text = labelWithText(*chat->choicePanel, texts[i]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getPosition(), eng::Vec2(320 - 300 + 30, ys[i]));
        EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0, 0.5f));
        EXPECT_EQ(text->getTextColor(), eng::Color4B(0, 0, 0));
    }
}

TEST_F(RepliesTest, ATappedChoiceSendsTheSlotBehindItsPosition) {
    script({"a", "b", "c"});
    state(1, true);
    talk->choiceOrder[0] = 2, talk->choiceOrder[1] = 0, talk->choiceOrder[2] = 1;
    open();
    openPanel();
    // Position 1 holds slot 0, so slot 0 must be saved and applied, not slot 1.
    tap(*choices()[1]);
    EXPECT_EQ(chat->choicePanel, nullptr);
    EXPECT_TRUE(chat->messageButton->isEnabled());
    // The default of -1 keeps a missing entry from passing as slot 0.
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::anwser("M", 0, 1), -1, true), 0);
    // Slot 0 adds 20, so this also shows that the conversation started at 50.
    EXPECT_EQ(talk->motion, 70);
    EXPECT_EQ(talk->questionNumber, 2);
    EXPECT_EQ(chat->heartEffect, 0);  // shown beside the reply by the rebuild and done
    EXPECT_TRUE(chat->talkListDirty);
    // The saved notice text already carries the question that follows the reply, questions[2].
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::notiText("M", 0), "", true), "Yui: c");
}

TEST_F(RepliesTest, TheGaugePictureFollowsTheAffection) {
    struct Case {
        int before, slot, after;
        const char* picture;
        const char* heart;
    };
    // Slot 0 adds 20, slot 1 takes 30 and slot 2 adds 10. The cases cross the picture's limit
    // upwards and downwards, and 40 + 10 lands exactly on 50, which already counts as the upper
    // side.
    const Case cases[] = {
        {45, 0, 65, "TL/tl_hart_max.png", "TL/hart_p_EF_1.png"},
        {50, 1, 20, "TL/tl_hart_M_max.png", "TL/hart_m_EF_1.png"},
        {40, 2, 50, "TL/tl_hart_max.png", "TL/hart_p_EF_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        script({"a", "b", "c"});
        state(1, true);
        talk->motion = c.before;
        // Rotating the order puts the wanted slot at position 0, so tag 2 always sends c.slot;
        // slot 1, for example, gives the order 1, 2, 0.
        talk->choiceOrder[0] = c.slot, talk->choiceOrder[1] = (c.slot + 1) % 3, talk->choiceOrder[2] = (c.slot + 2) % 3;
        open();
        EXPECT_EQ(gaugePicture(), c.before > 49 ? "TL/tl_hart_max.png" : "TL/tl_hart_M_max.png");
        openPanel();
        chat->massageBtnCallback(nullptr, 2);
        EXPECT_EQ(talk->motion, c.after);
        EXPECT_EQ(gaugePicture(), c.picture);
        EXPECT_EQ(chat->heartLabel->getString(), std::to_string(c.after) + "%");
        EXPECT_EQ(findIn(*chat, c.heart).size(), 1u);
        chat->removeFromParent();
    }
}

TEST_F(RepliesTest, TheReplyHeartPlaysOnTheGaugeAndGoes) {
    script({"a", "b", "c"});
    state(1, true);
    open();
    openPanel();
    chat->massageBtnCallback(nullptr, 2);
    eng::Sprite* heart = nullptr;
    for (eng::Node* n : find(*chat->chatFrame, "TL/tl_hart_frame.png")) {
        // The gauge's standing frame may use the same picture, so the opacity of 200 singles out
        // the animated heart.
        if (n->getOpacity() == 200) heart = static_cast<eng::Sprite*>(n);
    }
    ASSERT_NE(heart, nullptr);
    // Holding a reference keeps the sprite alive after it leaves the screen, so its parent can
    // still be read at the end.
    eng::RefPtr<eng::Sprite> kept(heart);
    EXPECT_EQ(heart->getPosition(), chat->heartFrame->getPosition());
    EXPECT_EQ(heart->getLocalZOrder(), 3007);
    // Half a second is past the first 0.35 s frame, so the picture must have changed by now.
    frames(0.5f);
    EXPECT_NE(heart->pictureName(), "TL/tl_hart_frame.png");
    // The animation takes 3 * 0.35 + 0.5 = 1.55 s, and 0.5 + 1.2 = 1.7 s have passed after this
    // call.
    frames(1.2f);  // three frames of 0.35 s and a fade of 0.5 s
    EXPECT_EQ(heart->getParent(), nullptr);
}

TEST_F(RepliesTest, TheFirstQuestionLiftsTheTranscriptWhileThePanelIsOpen) {
    script({"a", "b", "c"});
    state(0, true);
    open();
    const eng::Vec2 before = chat->transcript->getInnerContainerPosition();
    openPanel();
    EXPECT_FLOAT_EQ(chat->transcript->getInnerContainerPosition().y, before.y - 262);
    tap(*find(*chat->chatFrame, "TL/TL_wallimages/profile_tl_bg_F_01.png")[0]);
    EXPECT_EQ(chat->choicePanel, nullptr);
    EXPECT_FLOAT_EQ(chat->transcript->getInnerContainerPosition().y, 0);
    EXPECT_EQ(viewPosition(), eng::Vec2(320, 185));
    // This is 632, the full height of the view without the panel.
    EXPECT_FLOAT_EQ(viewHeight(), 960 - 85 - 58 - 185);
    // A second tap on the wallpaper with no panel changes nothing.
    chat->transcript->setInnerContainerPosition({0, -50});
    chat->massageBtnCallback(nullptr, 0);
    EXPECT_FLOAT_EQ(chat->transcript->getInnerContainerPosition().y, -50);
}

TEST_F(RepliesTest, AfterAReplyTheViewStandsHigherUntilTheNextRebuild) {
    script({"a", "b", "c"});
    state(1, true);
    open();
    openPanel();
    chat->massageBtnCallback(nullptr, 2);
    // The view stands 50 above its usual 185 after the reply.
    EXPECT_EQ(viewPosition(), eng::Vec2(320, 235));
    EXPECT_EQ(chat->transcript->getInnerContainerPosition(), eng::Vec2(0, 0));
    EXPECT_FALSE(chat->readShown);
    chat->setupScrollView(true);
    EXPECT_EQ(viewPosition(), eng::Vec2(320, 185));
}

}  // namespace
