// An opened mail: the staged reveal of an unread mail (one row a second, the
// view following from the fourth row, scrolling and closing only at the
// end), a read mail shown at once, the row count without a last reply, the
// second layout after a tall line, and what a closed mail leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/widgets/scroll_view.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"
#include "ui/smart_button.h"

namespace {

std::string kana(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "あ";
    return text;
}

class MailTest : public TalkTest {
protected:
    // One delivered, unread mail of `exchanges` exchanges after question 0.
    void mail(int exchanges, bool endsWithReply = true) {
        script({"a", "b", "c"});
        state(1, false);
        talk->readMark = true;
        talk->mailFlag = 1;
        talk->mailCount = 1;
        talk->mailQuestion[0] = 1;
        talk->mailLineCount[0] = exchanges;
        talk->mailEndsWithReply[0] = endsWithReply ? 1 : 0;
        talk->mailSender[0] = "Mika";
        for (int i = 0; i < exchanges; ++i) {
            talk->mailLines[i] = "line" + std::to_string(i);
            talk->mailReplies[i] = "reply" + std::to_string(i);
        }
    }
    void tap(eng::Vec2 at) {
        auto* input = eng::Director::instance().getEventDispatcher();
        input->touch(eng::TouchPhase::Began, 1, at);
        input->touch(eng::TouchPhase::Ended, 1, at);
    }
    void tap(const eng::Node& node) {
        tap(node.convertToWorldSpace({node.getContentSize().width / 2, node.getContentSize().height / 2}));
    }
    void openMail() { tap(*findIn(*chat, "mail/tl_mail_get_frame.png").at(0)); }
    // The three parts of each row, in row order.
    std::vector<eng::Node*> rowParts() const { return chat->mailView->getChildren(); }
    bool rowShown(int row) const {
        auto parts = rowParts();
        for (int i = 0; i < 3; ++i) {
            if (parts.at(static_cast<size_t>(row * 3 + i))->getOpacity() != 255) return false;
        }
        return true;
    }
    float innerY() const { return chat->mailView->getInnerContainerPosition().y; }
    bool readable() const { return chat->mailCloseButton->isVisible() && chat->mailView->isTouchEnabled(); }
};

TEST_F(MailTest, AnUnreadMailRevealsARowASecond) {
    mail(2);
    open();
    openMail();
    ASSERT_NE(chat->mailView, nullptr);
    ASSERT_EQ(rowParts().size(), 12u);
    EXPECT_EQ(chat->mailView->getInnerContainerSize().height, 560);
    EXPECT_EQ(chat->mailView->getPosition(), eng::Vec2(320, 580 - 340 + 26)) << "above the panel's rounded bottom";
    const float top = innerY();
    EXPECT_EQ(talk->mailFlag, 2);  // read in the conversation at once
    EXPECT_TRUE(DataManager::getInstance()->loadData(keys::mailReaded("M", 0, 0), false, true));

    const bool shownAt[4][4] = {
        // rows 0-3 at 0.5 s, 1.5 s, 2.5 s and 3.5 s
        {true, false, false, false},
        {true, true, false, false},
        {true, true, true, false},
        {true, true, true, true},
    };
    frames(0.5f);
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        for (int row = 0; row < 4; ++row) EXPECT_EQ(rowShown(row), shownAt[step][row]) << row;
        EXPECT_EQ(readable(), step == 3);
        EXPECT_FLOAT_EQ(innerY(), step == 3 ? top + 140 : top);
        if (step < 3) {
            // The blocker covers the back button while the mail cannot be closed.
            tap(*find(*chat->chatFrame, "talk/btn_back.png").at(0));
            frames(1.0f);
            EXPECT_FALSE(chat->finished);
        }
    }
    tap(*chat->mailCloseButton);
    EXPECT_EQ(chat->mailLayer->getChildrenCount(), 0u);
}

TEST_F(MailTest, AReadMailOpensWholeAndLeavesTheConversationAlone) {
    mail(2);
    open();
    openMail();
    frames(3.5f);
    tap(*chat->mailCloseButton);

    talk->mailFlag = 2;
    chat->messageShown = true;
    openMail();
    EXPECT_TRUE(readable());
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(rowShown(row)) << row;
    EXPECT_EQ(talk->mailFlag, 2);
    EXPECT_TRUE(chat->messageShown);
}

TEST_F(MailTest, AMailEndingWithThePartnerHasOneRowLess) {
    mail(3, false);
    open();
    openMail();
    EXPECT_EQ(rowParts().size(), 15u);
    EXPECT_EQ(chat->mailView->getInnerContainerSize().height, 3 * 280 - 140);
    frames(4.5f);
    EXPECT_TRUE(readable());  // at 4 s, the fifth row
}

TEST_F(MailTest, AFourLineLineLaysTheMailOutAgainShownWhole) {
    mail(2);
    talk->mailLines[0] = kana(60);
    open();
    openMail();
    EXPECT_EQ(chat->mailExtraHeight, 15);
    EXPECT_EQ(findIn(*chat, "mail/frame_mail_2.png").size(), 0u);  // in the mail, not the transcript
    EXPECT_EQ(find(*chat->mailView->getInnerContainer(), "mail/frame_mail_2.png").size(), 1u);
    EXPECT_EQ(chat->mailView->getInnerContainerSize().height, 560 + 30);
    // Laid out again after being read: everything at once.
    EXPECT_TRUE(readable());
    frames(0.1f);
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(rowShown(row)) << row;
    // The first layout's scrolling still arrives.
    const float top = innerY();
    frames(3.5f);
    EXPECT_FLOAT_EQ(innerY(), top + 140);
}

TEST_F(MailTest, ClosingAMailTakesItsPendingRevealWithIt) {
    mail(2);
    talk->mailLines[0] = kana(60);  // laid out twice: closable before the first layout's calls are due
    open();
    openMail();
    tap(*chat->mailCloseButton);
    EXPECT_EQ(chat->mailView, nullptr);

    openMail();  // read by now: shown whole, with no reveal of its own
    const float top = innerY();
    frames(4.0f);  // the closed mail's scrolling would have come due at 3 s
    EXPECT_FLOAT_EQ(innerY(), top);
}

TEST_F(MailTest, AnUnreadMailWithoutExchangesCanBeClosed) {
    mail(0);
    open();
    openMail();
    EXPECT_TRUE(readable());
}

}  // namespace
