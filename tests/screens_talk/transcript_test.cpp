// The chat transcript's layout against the rules it is built by: the row
// grid, the one-line width rule, tall bubbles, skipped rows, read receipts,
// what the last row hides, endings, the video offer and the second pass.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "screens/talk/talk_parts.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"

namespace {

// Checks the transcript by comparing node positions, sizes and counts with arithmetic written out
// in the tests. Text length drives much of the layout, so this helper makes strings of a known
// size: each letter takes three bytes in UTF-8, and twelve letters fill a bubble line. A test sets
// the conversation's fields, opens the screen, and calls rebuild() after changing fields so that
// the rows are laid out again. Heights are measured upwards from the bottom of the inner
// container, so the first row has the largest y.
std::string kana(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "あ";
    return text;
}

class TranscriptTest : public TalkTest {
protected:
    float innerHeight() const { return chat->transcript->getInnerContainerSize().height; }
    // Each partner row carries one icon, which makes icons()[i] a handle on the height of row i.
    std::vector<eng::Node*> icons() const { return findIn(*chat, "talk/talk_icon/talk_icon_F_01.png"); }
    // The picture's number is the bubble's line count, so replies of another length are not in the
    // result.
    std::vector<eng::Node*> replies(int lines = 1) const {
        return findIn(*chat, talk::format("TL/tl_fukidashi_player_%d.png", lines));
    }
    size_t receipts() const { return findIn(*chat, "TL/txt_Already_read.png").size(); }
    void rebuild() { chat->setupScrollView(true); }
};

TEST_F(TranscriptTest, OneLineBubblesShrinkToTheirTextWithTheByteRounding) {
    struct Case {
        std::string text;
        float scale;  // 1 when the bubble keeps its width
    };
    // The scale is the counted bytes over the 36 of a full line, plus 0.1, limited to 1. Two
    // letters give 6/36 + 0.1 = 0.267, and ten give 30/36 + 0.1 = 0.933.
    const Case cases[] = {
        {"ああ", 6.0f / 36 + 0.1f},     // a quarter of the bubble
        {"ああa", 8.0f / 36 + 0.1f},    // 7 bytes count as 8
        {"ああab", 10.0f / 36 + 0.1f},  // 8 bytes count as 10
        {kana(10), 30.0f / 36 + 0.1f},
        {kana(11), 1},  // 33/36 + 0.1 is past the full width
        {kana(12), 1},
    };
    for (const Case& c : cases) {
        script({c.text, "next"});
        // Question 1 has not arrived, so there is exactly one partner bubble and one reply to
        // measure.
        state(1, false);
        talk->readMark = true;
        // The reply gets the partner's text, so one expected scale serves both bubbles.
        talk->answers[0][0] = c.text;
        open();
        SCOPED_TRACE(c.text);
        auto partner = findIn(*chat, "TL/tl_fukidashi_1.png");
        auto player = replies();
        ASSERT_EQ(partner.size(), 1u);
        ASSERT_EQ(player.size(), 1u);
        EXPECT_NEAR(partner[0]->getScaleX(), c.scale, 1e-4);
        EXPECT_NEAR(player[0]->getScaleX(), c.scale, 1e-4);
        // The partner's bubble keeps its left edge 10 right of the icon, the player's its right edge at W - 10.
        EXPECT_NEAR(leftEdge(*partner[0]), rightEdge(*icons()[0]) + 10, 0.01);
        EXPECT_NEAR(rightEdge(*player[0]), 630, 0.01);
        chat->removeFromParent();
    }
}

TEST_F(TranscriptTest, RowsSitOnTheGridWithTimesAndNames) {
    script({"ああ", "いい"});
    state(1, true);
    // The stored time is year to seconds without separators, and the row shows only its hours and
    // minutes. The key's last number is the question, so the time belongs to the second partner
    // row.
    DataManager::getInstance()->saveData(keys::qusetionTime("M", 0, 1), "20161001093000", true);
    open();
    // Two questions and one reply: 240 + 100 + 120 = 460 fills less than the 632-unit view.
    EXPECT_EQ(chat->transcript->getContentSize(), eng::Size(640, 632));
    EXPECT_EQ(chat->transcript->getPosition(), eng::Vec2(320, 185));
    // The inner container is never shorter than the view, so these few rows start at the top and
    // leave the spare room below.
    EXPECT_FLOAT_EQ(innerHeight(), 632);
    auto rowIcons = icons();
    ASSERT_EQ(rowIcons.size(), 2u);
    // The first icon sits 100 below the top, 632 - 100 = 532. The reply follows 120 lower at 412,
    // and the next question another 120 lower at 292.
    EXPECT_EQ(rowIcons[0]->getPosition(), eng::Vec2(58, 532));
    EXPECT_EQ(rowIcons[1]->getPosition(), eng::Vec2(58, 292));
    ASSERT_EQ(replies().size(), 1u);
    EXPECT_FLOAT_EQ(replies()[0]->getPositionY(), 412);

    eng::Label* time = labelWithText(*chat->transcript->getInnerContainer(), "09 : 30");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getAnchorPoint(), eng::Vec2(0, 0.5f));
    auto bubbles = findIn(*chat, "TL/tl_fukidashi_1.png");
    EXPECT_NEAR(time->getPositionX(), rightEdge(*bubbles[1]), 0.01);
    auto names = findIn(*chat, "Yui");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1]->getPosition(), eng::Vec2(58 + 48 + 30, 292 + 35 + 20));
}

TEST_F(TranscriptTest, ThreeLineMessagesGrowAndPushTheRestDown) {
    struct Case {
        int letters, lines;
        float bubbleDrop, rowsDrop;
    };
    // At twelve letters a line, 20, 30 and 40 letters need 2, 3 and 4 lines. A row has room for
    // two; each further line adds 40 to the rows below and lowers the bubble's own position by
    // half of that.
    const Case cases[] = {{20, 2, 0, 0}, {30, 3, 20, 40}, {40, 4, 40, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        script({kana(c.letters), "next"});
        state(1, true);
        talk->readMark = true;
        open();
        auto bubble = findIn(*chat, talk::format("TL/tl_fukidashi_%d.png", c.lines));
        ASSERT_EQ(bubble.size(), 1u);
        // Expected heights hang from the top of the container, because the first icon keeps its
        // distance of 100 whatever the message length.
        const float top = innerHeight() - 100;
        EXPECT_FLOAT_EQ(bubble[0]->getPositionY(), icons()[0]->getPositionY() - c.bubbleDrop);
        EXPECT_FLOAT_EQ(replies()[0]->getPositionY(), top - 120 - c.rowsDrop);
        EXPECT_FLOAT_EQ(icons()[1]->getPositionY(), top - 240 - c.rowsDrop);
        EXPECT_EQ(chat->extraHeight, c.rowsDrop);
        chat->removeFromParent();
    }
}

TEST_F(TranscriptTest, TheUnansweredQuestionLeavesNoReplyRow) {
    script({"a", "b", "c", "d"});
    // The value counts questions from 1: 2 removes the reply to questions[1]. The setting -1 from
    // script() removes none.
    talk->noAnswerQuestion = 2;
    state(3, true);
    open();
    // 3 * 240 + 100 + 120 - 120: the missing row takes no room.
    EXPECT_FLOAT_EQ(innerHeight(), 820);
    auto rowIcons = icons();
    ASSERT_EQ(rowIcons.size(), 4u);
    // From 720 to 480 is a full step of 240 with a reply between. From 480 to 360 is only 120,
    // because the reply is missing there.
    const float ys[] = {720, 480, 360, 120};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rowIcons[i]->getPositionY(), ys[i]) << i;
    auto shown = replies();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FLOAT_EQ(shown[0]->getPositionY(), 600);
    EXPECT_FLOAT_EQ(shown[1]->getPositionY(), 240);
}

TEST_F(TranscriptTest, OnlyTheLatestReplyWaitsForItsReadReceipt) {
    script({"a", "b", "c"});
    // Questions 0 and 1 are answered and question 2 has not arrived, so the reply to question 1 is
    // the latest.
    state(2, false);
    DataManager::getInstance()->saveData(keys::anwserTime("M", 0, 1), "20161001101500", true);
    open();
    EXPECT_EQ(receipts(), 1u);  // the earlier reply
    talk->readMark = true;
    rebuild();
    EXPECT_EQ(receipts(), 2u);
    talk->readMark = false;
    // state() leaves readMark false, so the receipt comes from the waiting message alone.
    state(2, true);  // the next message is there: the reply has been read
    rebuild();
    EXPECT_EQ(receipts(), 2u);

    // A shown receipt hangs the time under the bubble's middle and the mark above it.
    auto bubble = replies()[1];
    eng::Label* time = labelWithText(*chat->transcript->getInnerContainer(), "10 : 15");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getAnchorPoint(), eng::Vec2(1, 1));
    // Receipts are found in row order, so index 1 belongs to the latest reply, the same one as
    // replies()[1].
    auto mark = findIn(*chat, "TL/txt_Already_read.png")[1];
    EXPECT_NEAR(mark->getPositionX(), leftEdge(*bubble) - 10, 0.01);
    EXPECT_NEAR(mark->getPositionY(), bubble->getPositionY() - 5 + 15, 0.01);
}

TEST_F(TranscriptTest, MailsAndLogsOfTheLastRowWaitForTheirStatus) {
    script({"a", "b", "c"});
    state(1, false);
    talk->readMark = true;
    talk->mailCount = 1;
    // The value 1 equals questionNumber, which puts the mail on the last row, where its status
    // decides whether it shows. The story log below is placed the same way.
    talk->mailQuestion[0] = 1;
    talk->mailSender[0] = "Mika";
    talk->storyCount = 1;
    talk->storyAppear[0] = 1;
    talk->storyDetail[0] = 0;
    talk->storyText[0] = "独白";
    open();
    EXPECT_TRUE(findIn(*chat, "mail/tl_mail_get_frame.png").empty());
    EXPECT_TRUE(findIn(*chat, "TL/monologu/frame_monologue_top.png").empty());

    talk->mailFlag = 1;
    talk->splogStatus = 1;
    rebuild();
    ASSERT_EQ(findIn(*chat, "mail/tl_mail_get_frame.png").size(), 1u);
    ASSERT_EQ(findIn(*chat, "TL/monologu/frame_monologue_top.png").size(), 1u);
    EXPECT_NE(labelWithText(*chat->transcript->getInnerContainer(), "Mika发来了邮件                  "), nullptr);
    EXPECT_NE(labelWithText(*chat->transcript->getInnerContainer(), "看   "), nullptr);
    // One log line is 35 high and takes 135 with its frame.
    EXPECT_EQ(chat->extraHeight, 135);

    // Once the conversation has ended the last row's mail and log stay out.
    talk->isEnd = true;
    talk->motion = 60;
    rebuild();
    EXPECT_TRUE(findIn(*chat, "mail/tl_mail_get_frame.png").empty());
    EXPECT_TRUE(findIn(*chat, "TL/monologu/frame_monologue_top.png").empty());
    EXPECT_EQ(findIn(*chat, "TL/end_frame.png").size(), 1u);
}

TEST_F(TranscriptTest, AMailOnAnEarlierRowLowersTheRowsAfterIt) {
    script({"a", "b", "c"});
    // The mail's row is no longer the last one, so its notice shows although state() left mailFlag
    // at 0.
    state(2, false);
    talk->readMark = true;
    talk->mailCount = 1;
    talk->mailQuestion[0] = 1;
    open();
    // 2 * 240 + 100 + 250 for the delivered mail.
    EXPECT_FLOAT_EQ(innerHeight(), 830);
    auto notice = findIn(*chat, "mail/tl_mail_get_frame.png");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_FLOAT_EQ(notice[0]->getPositionY(), 830 - 100 - 240 - 60);
    // The rows after the mail move down by 240 while the content grows by 250, so the last reply
    // ends 130 above the bottom, not 120.
    EXPECT_FLOAT_EQ(icons()[1]->getPositionY(), 830 - 100 - 240 - 240);
}

TEST_F(TranscriptTest, EightyIsTheGoodEnding) {
    struct Case {
        int motion;
        const char* title;
        bool heart;
    };
    // The two values stand on either side of the limit, so 80 itself must already give the good
    // ending.
    const Case cases[] = {
        {79, "BAD END\n她没有再联系过来了...。            ", false},
        {80, "Congratulations!\nYui的秘密…   ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        script({"a", "b", "c"});
        state(2, true);
        talk->isEnd = true;
        talk->motion = c.motion;
        open();
        auto frame = findIn(*chat, "TL/end_frame.png");
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_NE(labelWithText(*chat->transcript->getInnerContainer(), c.title), nullptr);
        EXPECT_EQ(chat->endHeart->isVisible(), c.heart);
        EXPECT_EQ(chat->endShown, true);
        // The ending adds its 240 below the rows.
        EXPECT_GT(innerHeight(), 632);
        chat->removeFromParent();
    }
}

// The suffix follows from its two arguments alone, so no screen or store is set up. The same
// partner number can differ by gender: 4 gives the secret for a female player and the invitation
// otherwise, and 9 the reverse.
TEST(EndingSuffix, DependsOnThePartnerAndThePlayersGender) {
    struct Case {
        bool female;
        int n;
        const char* suffix;
    };
    const char* invitation = "的邀请…？         ";
    const char* secret = "的秘密…   ";
    const char* surprise = "送来的惊喜！         ";
    const Case cases[] = {
        {true, 3, invitation}, {true, 9, invitation},  {true, 4, secret},      {true, 8, secret},
        {true, 1, surprise},   {false, 4, invitation}, {false, 5, invitation}, {false, 1, secret},
        {false, 9, secret},    {false, 2, surprise},   {false, 10, surprise},
    };
    for (const Case& c : cases) EXPECT_STREQ(talk::endingSuffix(c.female, c.n), c.suffix) << c.female << c.n;
}

TEST_F(TranscriptTest, TheVideoOfferComesAtTwentyOnceTheReplyIsRead) {
    for (int motion : {20, 21}) {
        SCOPED_TRACE(motion);
        script({"a", "b", "c"});
        state(1, false);
        // Without this mark the latest reply would still be unread, and the offer waits for it to
        // be read.
        talk->readMark = true;
        talk->motion = motion;
        open();
        auto offer = findIn(*chat, "TL/frame_tl_movie.png");
        ASSERT_EQ(offer.size(), motion == 20 ? 1u : 0u);
        if (motion == 20) {
            EXPECT_EQ(chat->extraHeight, 200);
            EXPECT_EQ(findIn(*chat, "TL/btn_tl_movie.png").size(), 1u);
            // Question 1 has not arrived, so the second icon is the one drawn beside the offer.
            EXPECT_FLOAT_EQ(offer[0]->getPositionY(), icons()[1]->getPositionY() - 35);
        }
        chat->removeFromParent();
    }
}

TEST_F(TranscriptTest, AChangedExtraHeightRunsASecondPassAndNoThird) {
    // The three-line message is question 3, which has not arrived at first, so the opening layout
    // needs no extra height.
    script({"a", "b", "c", kana(30), "e"});
    state(3, false);
    talk->readMark = true;
    open();
    EXPECT_EQ(chat->laidOutExtraHeight, 0);

    state(3, true);  // the three-line message arrives
    rebuild();
    // The first pass is sized with the old extra height of 0 and finds 40, so a second pass
    // repeats the layout with 40. The next rebuild starts from 40, finds the same and stops after
    // one.
    EXPECT_EQ(chat->lastPassCount, 2);
    EXPECT_EQ(chat->laidOutExtraHeight, 40);
    // Sized with the new extra height: 40 + 3 * 240 + 100 + 120.
    EXPECT_FLOAT_EQ(innerHeight(), 980);
    rebuild();
    EXPECT_EQ(chat->lastPassCount, 1);
}

TEST_F(TranscriptTest, TheAffectionEffectPlaysBesideTheNewReplyOnce) {
    script({"a", "b"});
    state(1, false);
    open();
    // The request is set by hand here; in play a reply sets it. Drawing the effect puts it back to
    // 0, so a later rebuild does not play it again.
    chat->heartEffect = 2;
    rebuild();
    auto effect = findIn(*chat, "TL/hart_p_EF_1.png");
    ASSERT_EQ(effect.size(), 1u);
    EXPECT_EQ(effect[0]->getLocalZOrder(), 3007);
    // The bubble's right edge is at 640 - 10 = 630, and the effect sits 32 to the left of it.
    EXPECT_FLOAT_EQ(effect[0]->getPositionX(), 640 - 10 - 32);
    EXPECT_EQ(chat->heartEffect, 0);
    rebuild();
    EXPECT_TRUE(findIn(*chat, "TL/hart_p_EF_1.png").empty());
}

}  // namespace
