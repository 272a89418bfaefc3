// The chat transcript as a player sees it: which messages and replies it
// shows, in which order, with which times and read receipts, where mails,
// logs, endings and the video offer come, and what a tapped reply does.
// The tests read the screen (tests/support/screen_view.h) and tap it; where
// a rule of the layout shows as a measure (a bubble's width, a row pushed
// down), they compare it with another row or another state of the same
// chat, never with a coordinate of today's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "screens/talk/talk_parts.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"
#include "tests/support/screen_view.h"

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

const std::string kIcon = "talk/talk_icon/talk_icon_F_01.png";
const std::string kReceipt = "TL/txt_Already_read.png";
const std::string kMailNotice = "mail/tl_mail_get_frame.png";
const std::string kLogFrame = "TL/monologu/frame_monologue_top.png";
const std::string kEndFrame = "TL/end_frame.png";
const std::string kReplyButton = "TL/TL_massage_off.png";

// One speech bubble as the player reads it.
struct Bubble {
    bool player = false;  // the player's reply on the right, else the partner's message on the left
    int lines = 0;        // how tall the bubble is drawn: 1 to 4 lines
    std::string text, time;
    bool read = false;  // a read receipt beside it
    Shown box;

    // "ああ" for the partner's message, "me: A0-0 (read)" for a reply.
    std::string said() const { return (player ? "me: " : "") + text + (read ? " (read)" : ""); }
};

bool within(float value, float low, float high) { return value >= low && value <= high; }

class TranscriptTest : public TalkTest {
protected:
    // The chat's list; scrolling shows all of it.
    ScreenView list() const { return ScreenView::read().within("ScrollView"); }
    // The list's own box: the part of the screen it shows.
    Shown view() const { return *ScreenView::read().first("ScrollView"); }
    // Its content, as tall as the rows it holds.
    Shown content() const {
        const ScreenView shown = list();
        const Shown* rows = shown.first("Layout");
        return rows ? *rows : Shown{};
    }
    std::vector<Shown> icons() const { return list().all(kIcon); }

    // The bubbles, top to bottom, with the text, time and receipt shown with each.
    std::vector<Bubble> bubbles() const {
        static const std::regex picture(R"(TL/tl_fukidashi_(player_)?(\d)\.png)");
        static const std::regex clock(R"(\d\d : \d\d)");
        const std::vector<Shown> shown = list().topToBottom();
        std::vector<Bubble> out;
        for (const Shown& node : shown) {
            std::smatch m;
            if (!std::regex_match(node.picture, m, picture)) continue;
            Bubble b;
            b.player = m[1].matched;
            b.lines = std::stoi(m[2]);
            b.box = node;
            for (const Shown& other : shown) {
                if (!within(other.centreY(), node.bottom, node.top)) continue;
                if (other.picture == kReceipt && other.right <= node.left) b.read = true;
                if (other.text.empty()) continue;
                if (std::regex_match(other.text, clock)) {
                    // Beside the bubble: right of the partner's, left of the player's.
                    if (b.player ? within(node.left - other.right, 0, 80)
                                 : within(other.left - node.right, -0.5f, 0.5f))
                        b.time = other.text;
                } else if (within(other.left, node.left, node.right)) {
                    b.text = other.text;
                }
            }
            out.push_back(b);
        }
        return out;
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const Bubble& b : bubbles()) out.push_back(b.said());
        return out;
    }
    // The player leaves the chat and opens it again: it shows the conversation as it is now.
    void reopen() {
        chat->removeFromParent();
        open();
    }
};

TEST_F(TranscriptTest, OneLineBubblesShrinkToTheirTextWithTheByteRounding) {
    struct Case {
        std::string text;
        float share;  // of the full bubble's width; 1 when the bubble keeps its width
    };
    const Case cases[] = {
        {kana(12), 1},
        {"ああ", 6.0f / 36 + 0.1f},     // a quarter of the bubble
        {"ああa", 8.0f / 36 + 0.1f},    // 7 bytes count as 8
        {"ああab", 10.0f / 36 + 0.1f},  // 8 bytes count as 10
        {kana(10), 30.0f / 36 + 0.1f},
        {kana(11), 1},  // 33/36 + 0.1 is past the full width
    };
    float fullPartner = 0, fullPlayer = 0;  // as the first case draws them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        script({c.text, "next"});
        state(1, false);
        talk->readMark = true;
        talk->answers[0][0] = c.text;
        open();
        const std::vector<Bubble> shown = bubbles();
        ASSERT_EQ(said(), (std::vector<std::string>{c.text, "me: " + c.text + " (read)"}));
        const Shown& partner = shown[0].box;
        const Shown& player = shown[1].box;
        if (fullPartner == 0) fullPartner = partner.width(), fullPlayer = player.width();
        EXPECT_NEAR(partner.width(), c.share * fullPartner, 0.01);
        EXPECT_NEAR(player.width(), c.share * fullPlayer, 0.01);
        // The partner's bubble starts 10 right of her icon, the player's ends 10 short of the screen's edge.
        EXPECT_NEAR(partner.left, icons()[0].right + 10, 0.01);
        EXPECT_NEAR(player.right, view().right - 10, 0.01);
        chat->removeFromParent();
    }
}

TEST_F(TranscriptTest, RowsReadTopToBottomWithTimesAndNames) {
    script({"ああ", "いい"});
    state(1, true);
    DataManager::getInstance()->saveData(keys::qusetionTime("M", 0, 1), "20161001093000", true);
    open();
    const std::vector<Bubble> shown = bubbles();
    ASSERT_EQ(said(), (std::vector<std::string>{"ああ", "me: A0-0 (read)", "いい"}));
    // Each message shows when it came: the second one's saved time, the first one's the start.
    EXPECT_EQ(shown[0].time, "12 : 00");
    EXPECT_EQ(shown[2].time, "09 : 30");
    // The reply takes the row between the two messages, half-way.
    EXPECT_NEAR(shown[1].box.centreY(), (shown[0].box.centreY() + shown[2].box.centreY()) / 2, 0.01);
    // Rows too few to fill the list start at its top.
    const Shown list = view();
    EXPECT_LT(list.top - shown[0].box.top, shown[2].box.bottom - list.bottom);
    EXPECT_FLOAT_EQ(content().top, list.top);
    // Each of her messages has her icon and, above it, her name.
    const std::vector<Shown> rowIcons = icons();
    const std::vector<Shown> names = this->list().all("Yui");
    ASSERT_EQ(rowIcons.size(), 2u);
    ASSERT_EQ(names.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Bubble& message = shown[i * 2];
        EXPECT_TRUE(within(message.box.centreY(), rowIcons[i].bottom, rowIcons[i].top));
        EXPECT_NEAR(names[i].left, rowIcons[i].right + 30, 0.01);
        EXPECT_NEAR(names[i].top, rowIcons[i].centreY() + 55, 0.01);
    }
}

TEST_F(TranscriptTest, LongerMessagesGrowAndPushTheRestDown) {
    struct Case {
        int letters, lines;
        float bubbleDrop, rowsDrop;  // against the two-line message
    };
    const Case cases[] = {{20, 2, 0, 0}, {30, 3, 20, 40}, {40, 4, 40, 80}};
    float toReply = 0, toNext = 0, rows = 0;  // as the two-line message leaves them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Rows enough to fill the list, so that its length shows.
        script({kana(c.letters), "b", "c", "d"});
        state(3, true);
        open();
        const std::vector<Bubble> shown = bubbles();
        ASSERT_EQ(said(), (std::vector<std::string>{kana(c.letters), "me: A0-0 (read)", "b", "me: A1-0 (read)", "c",
                                                    "me: A2-0 (read)", "d"}));
        EXPECT_EQ(shown[0].lines, c.lines);
        const std::vector<Shown> rowIcons = icons();
        ASSERT_EQ(rowIcons.size(), 4u);
        ASSERT_GT(content().height(), view().height());
        // The bubble sits beside its icon; a taller one reaches further down.
        EXPECT_FLOAT_EQ(shown[0].box.centreY(), rowIcons[0].centreY() - c.bubbleDrop);
        if (c.rowsDrop == 0) {
            toReply = rowIcons[0].centreY() - shown[1].box.centreY();
            toNext = rowIcons[0].centreY() - rowIcons[1].centreY();
            rows = content().height();
        }
        EXPECT_FLOAT_EQ(rowIcons[0].centreY() - shown[1].box.centreY(), toReply + c.rowsDrop);
        EXPECT_FLOAT_EQ(rowIcons[0].centreY() - rowIcons[1].centreY(), toNext + c.rowsDrop);
        EXPECT_FLOAT_EQ(content().height(), rows + c.rowsDrop);
        chat->removeFromParent();
    }
}

TEST_F(TranscriptTest, TheUnansweredQuestionLeavesNoReplyRow) {
    script({"a", "b", "c", "d"});
    state(3, true);
    open();
    const float allAnswered = content().height();
    chat->removeFromParent();

    talk->noAnswerQuestion = 2;
    open();
    ASSERT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "c", "me: A2-0 (read)", "d"}));
    // The missing reply takes no room: the rows keep one pitch and the list is a row shorter.
    const std::vector<Bubble> shown = bubbles();
    const float pitch = shown[0].box.centreY() - shown[1].box.centreY();
    for (size_t i = 1; i + 1 < shown.size(); ++i)
        EXPECT_FLOAT_EQ(shown[i].box.centreY() - shown[i + 1].box.centreY(), pitch) << i;
    EXPECT_FLOAT_EQ(content().height(), allAnswered - pitch);
}

TEST_F(TranscriptTest, OnlyTheLatestReplyWaitsForItsReadReceipt) {
    script({"a", "b", "c"});
    state(2, false);
    DataManager::getInstance()->saveData(keys::anwserTime("M", 0, 1), "20161001101500", true);
    open();
    EXPECT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "me: A1-0"}));
    EXPECT_EQ(bubbles()[3].time, "10 : 15");
    talk->readMark = true;
    reopen();
    EXPECT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "me: A1-0 (read)"}));
    talk->readMark = false;
    state(2, true);  // the next message is there: the reply has been read
    reopen();
    EXPECT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "me: A1-0 (read)", "c"}));

    // A receipt stands left of its reply's bubble, over the reply's time.
    const Bubble reply = bubbles()[3];
    EXPECT_EQ(reply.time, "10 : 15");
    const ScreenView shown = list();
    const Shown receipt = shown.all(kReceipt)[1];
    const Shown time = shown.all("10 : 15")[0];
    EXPECT_NEAR(receipt.right, reply.box.left - 10, 0.01);
    EXPECT_NEAR(receipt.centreY(), reply.box.centreY() + 10, 0.01);
    EXPECT_NEAR(time.right, receipt.right, 0.01);
    EXPECT_NEAR(time.top, receipt.centreY() - 15, 0.01);
}

TEST_F(TranscriptTest, MailsAndLogsOfTheLastRowWaitForTheirStatus) {
    script({"a", "b", "c"});
    state(1, false);
    talk->readMark = true;
    talk->mailCount = 1;
    talk->mailQuestion[0] = 1;
    talk->mailSender[0] = "Mika";
    talk->storyCount = 1;
    talk->storyAppear[0] = 1;
    talk->storyDetail[0] = 0;
    talk->storyText[0] = "独白";
    open();
    EXPECT_EQ(list().count(kMailNotice), 0u);
    EXPECT_EQ(list().count(kLogFrame), 0u);

    talk->mailFlag = 1;
    talk->splogStatus = 1;
    reopen();
    const ScreenView shown = list();
    ASSERT_EQ(shown.count(kMailNotice), 1u);
    ASSERT_EQ(shown.count(kLogFrame), 1u);
    EXPECT_EQ(shown.count("Mika发来了邮件                  "), 1u);
    EXPECT_EQ(shown.count("看   "), 1u);
    EXPECT_EQ(shown.count("独白"), 1u);
    // Below the reply, the log and then the mail, one under the other.
    const Shown reply = bubbles().back().box;
    const Shown log = shown.all(kLogFrame)[0];
    const Shown mail = shown.all(kMailNotice)[0];
    EXPECT_LE(log.top, reply.bottom);
    EXPECT_LE(mail.top, shown.all("TL/monologu/frame_monologue_under.png")[0].bottom);
    // The log takes its room above the mail: one log line is 35 high and 135 with its frame.
    talk->splogStatus = 0;
    reopen();
    ASSERT_EQ(list().count(kLogFrame), 0u);
    const float mailAloneDrop = bubbles().back().box.centreY() - list().all(kMailNotice)[0].centreY();
    EXPECT_FLOAT_EQ(reply.centreY() - mail.centreY(), mailAloneDrop + 135);

    // Once the conversation has ended the last row's mail and log stay out.
    talk->isEnd = true;
    talk->motion = 60;
    reopen();
    EXPECT_EQ(list().count(kMailNotice), 0u);
    EXPECT_EQ(list().count(kLogFrame), 0u);
    EXPECT_EQ(list().count(kEndFrame), 1u);
}

TEST_F(TranscriptTest, AMailOnAnEarlierRowLowersTheRowsAfterIt) {
    // Rows enough to fill the list, so that its length shows.
    script({"a", "b", "c", "d"});
    state(3, false);
    talk->readMark = true;
    open();
    const std::vector<Bubble> plain = bubbles();
    const float plainRows = content().height();
    ASSERT_GT(plainRows, view().height());
    chat->removeFromParent();

    talk->mailCount = 1;
    talk->mailQuestion[0] = 1;
    open();
    const std::vector<Bubble> shown = bubbles();
    ASSERT_EQ(said(),
              (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "me: A1-0 (read)", "c", "me: A2-0 (read)"}));
    // The delivered mail comes after the first reply, before her next message, which moves down
    // by the mail's row with every row after it.
    const std::vector<Shown> notice = list().all(kMailNotice);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_LT(notice[0].top, shown[1].box.bottom);
    EXPECT_GT(notice[0].bottom, shown[2].box.top);
    EXPECT_FLOAT_EQ(notice[0].centreY(), shown[1].box.centreY() - 180);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_FLOAT_EQ(shown[0].box.centreY() - shown[i].box.centreY(),
                        plain[0].box.centreY() - plain[i].box.centreY() + (i >= 2 ? 240 : 0))
            << i;
    EXPECT_FLOAT_EQ(content().height(), plainRows + 250);
}

TEST_F(TranscriptTest, EightyIsTheGoodEnding) {
    struct Case {
        int motion;
        const char* title;
        bool heart;
    };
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
        const ScreenView shown = list();
        ASSERT_EQ(shown.count(kEndFrame), 1u);
        EXPECT_EQ(shown.count(c.title), 1u);
        // The good ending's beating heart stands over the gauge's.
        EXPECT_EQ(ScreenView::read().count("TL/tl_hart_frame.png"), c.heart ? 2u : 1u);
        // The ending card comes below the last row, and the list grows to hold it.
        const Shown card = shown.all(kEndFrame)[0];
        EXPECT_LE(card.top, bubbles().back().box.bottom);
        EXPECT_GE(card.bottom, content().bottom);
        EXPECT_GT(content().height(), view().height());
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
    struct Case {
        int motion;
        bool read, offer;
    };
    const Case cases[] = {{21, true, false}, {20, false, false}, {20, true, true}};
    float withoutOffer = 0;  // as the first case leaves the list
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.motion << (c.read ? " read" : " unread"));
        // Rows enough to fill the list, so that its length shows.
        script({"a", "b", "c", "d", "e"});
        state(3, false);
        talk->readMark = c.read;
        talk->motion = c.motion;
        open();
        const ScreenView shown = list();
        const std::string last = c.read ? "me: A2-0 (read)" : "me: A2-0";
        EXPECT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "me: A1-0 (read)", "c", last}));
        ASSERT_EQ(shown.count("TL/frame_tl_movie.png"), c.offer ? 1u : 0u);
        EXPECT_EQ(shown.count("TL/btn_tl_movie.png"), c.offer ? 1u : 0u);
        if (withoutOffer == 0) withoutOffer = content().height();
        if (c.offer) {
            // Under the reply, as the next message's row would be, and with room of its own.
            const Shown offer = shown.all("TL/frame_tl_movie.png")[0];
            const Bubble reply = bubbles().back();
            EXPECT_FLOAT_EQ(offer.centreY(), reply.box.centreY() - 120 - 35);
            EXPECT_LT(offer.top, reply.box.bottom);
            EXPECT_FLOAT_EQ(content().height(), withoutOffer + 200);
        }
        chat->removeFromParent();
    }
}

TEST_F(TranscriptTest, AMessageArrivingInTheOpenChatLaysItOutAsAFreshOpening) {
    script({"a", "b", "c", kana(30), "e"});
    state(3, false);
    talk->readMark = true;
    open();
    state(3, true);  // the three-line message arrives while the chat is open
    frame(true);
    ASSERT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", "me: A1-0 (read)", "c", "me: A2-0 (read)",
                                                kana(30)}));
    const std::vector<Bubble> live = bubbles();
    const Shown liveRows = content();
    // Laying out with the grown height took a second pass; unchanged rows take one.
    EXPECT_EQ(chat->lastPassCount, 2);
    talk->readMark = true;
    frame(true);
    EXPECT_EQ(chat->lastPassCount, 1);

    reopen();
    const std::vector<Bubble> fresh = bubbles();
    ASSERT_EQ(fresh.size(), live.size());
    EXPECT_FLOAT_EQ(content().height(), liveRows.height());
    for (size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(live[i].box.top - liveRows.top, fresh[i].box.top - content().top);
        EXPECT_FLOAT_EQ(live[i].box.left, fresh[i].box.left);
    }
}

TEST_F(TranscriptTest, ATappedReplyJoinsTheTranscriptWithItsHeartOnce) {
    struct Case {
        const char* choice;
        const char* effect;  // the heart beside the reply: up or down
    };
    const Case cases[] = {{"A1-1", "TL/hart_m_EF_1.png"}, {"A1-2", "TL/hart_p_EF_1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        script({"a", "b", "c", "d"});
        state(1, true);
        open();
        ASSERT_TRUE(tapPicture(kReplyButton));
        // The panel offers the question's three choices (in an order of its own).
        std::vector<std::string> offered;
        for (const Shown& node : ScreenView::read().topToBottom())
            if (node.text.rfind("A1-", 0) == 0) offered.push_back(node.text);
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, (std::vector<std::string>{"A1-0", "A1-1", "A1-2"}));
        ASSERT_TRUE(tapText(c.choice));
        EXPECT_EQ(said(), (std::vector<std::string>{"a", "me: A0-0 (read)", "b", std::string("me: ") + c.choice}));
        EXPECT_EQ(ScreenView::read().count("A1-0"), 0u);  // the panel has closed
        // The heart beats in front of the new reply, at its right end.
        const ScreenView shown = list();
        ASSERT_EQ(shown.count(c.effect), 1u);
        const Shown effect = shown.all(c.effect)[0];
        const Bubble reply = bubbles().back();
        EXPECT_NEAR(effect.right, reply.box.right, 0.01);
        EXPECT_NEAR(effect.centreY(), reply.box.centreY(), 0.01);
        size_t effectAt = 0, bubbleAt = 0;
        for (size_t i = 0; i < shown.nodes.size(); ++i) {
            if (shown.nodes[i].picture == c.effect) effectAt = i;
            if (shown.nodes[i].node == reply.box.node) bubbleAt = i;
        }
        EXPECT_GT(effectAt, bubbleAt);
        // Once she has read it (her next message may come with it), the rebuilt transcript has
        // the receipt and no heart.
        eng::Clock::instance().advance(static_cast<double>(talk->randomReadWait));
        frame(true);
        const std::vector<Bubble> after = bubbles();
        const auto mine = std::find_if(after.begin(), after.end(), [&](const Bubble& b) { return b.text == c.choice; });
        ASSERT_NE(mine, after.end());
        EXPECT_EQ(mine->said(), std::string("me: ") + c.choice + " (read)");
        EXPECT_EQ(list().count(c.effect), 0u);
        chat->removeFromParent();
        chat = nullptr;
    }
}

}  // namespace
