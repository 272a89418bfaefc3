// The chat transcript: the whole conversation so far laid out from the
// conversation's state into the chat screen's scroll view, rows on a 120-unit
// grid from the top. Tall bubbles, story logs and the video offer push the
// rows below them down; the content height is sized with the extra height of
// the previous pass, so a pass that finds a different total runs once more.
#include <cstdlib>
#include <string>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/actions/animate.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/clock.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "platform/common_function.h"
#include "screens/talk/talk_layer.h"
#include "screens/talk/talk_parts.h"
#include "ui/fonts.h"
#include "ui/hub_bands.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/vertical_list.h"
#include "ui/z_order.h"

namespace {

constexpr float kRowHeight = 120;
// Must stay two kRowHeight steps, since sizeView counts questions while y() counts rows.
constexpr float kQuestionHeight = 240;  // a question and its reply
// How far the rows after a mail's question move down, two grid steps. The notice is drawn in that
// gap.
constexpr float kMailRowShift = 240;
constexpr float kMailContentHeight = 250;
constexpr float kTopMargin = 100;
constexpr float kEndingHeight = 240;
constexpr float kVideoOfferHeight = 200;
// A day's line between the rows where the day changes: its room, and where it
// sits over the row it comes before.
constexpr float kDateLineHeight = 60;
constexpr float kDateLineAbove = 94;
const eng::Color4B kDateLineColour{255, 255, 255, 230};
constexpr float kBubbleFontSize = 27;
constexpr float kSmallFontSize = 18;
constexpr float kEffectFrameSeconds = 0.35f;
constexpr float kEffectFadeSeconds = 0.5f;
// A label without a usable font never wraps; the measurement stops here instead.
constexpr int kMaxMeasureLetters = 400;
const eng::Color4B kBubbleTextColour{51, 51, 51};

int toInt(const std::string& text) { return std::atoi(text.c_str()); }

// How many bytes of kana fit on one bubble line.
int measureBytesPerLine() {
    // The probe has the font, size and 340 width of the bubble texts, so its wrapping point holds
    // for them too.
    eng::Label* probe = nodes::label("", fonts::kRegular, kBubbleFontSize, {340, 157});
    std::string text;
    for (int letters = 0; probe->getStringNumLines() <= 1 && letters < kMaxMeasureLetters; ++letters) {
        text += "あ";
        probe->setString(text);
    }
    // The last kana is the one that wrapped, and it takes three bytes in UTF-8. If the 13th wraps,
    // 39 - 3 leaves 36 bytes for a line.
    return static_cast<int>(text.size()) - 3;
}

// One layout pass over the rows; the chat screen's fields are its inputs and outputs.
class TranscriptPass {
public:
    // The references are bound here, so the screen's conversation and transcript must both exist
    // before a pass is made.
    explicit TranscriptPass(TalkLayer& screen)
        : s_(screen),
          talk_(*screen.conversation),
          view_(*screen.transcript),
          size_(Game::SCREEN_SIZE),
          centre_(Game::SCREEN_CENTER) {}

    void run() {
        qn_ = talk_.questionNumber;
        pending_ = talk_.messageReady() && !talk_.isAnswered ? 1 : 0;
        // Even rows are the partner's messages and odd rows the player's replies. Two answered
        // questions and a pending third give 2 * 2 + 1 = 5 rows, the last one a message without a
        // reply.
        rows_ = 2 * qn_ + pending_;
        // Has to come before the rows, because y() measures down from the innerH_ set here.
        sizeView();
        bytesPerLine_ = measureBytesPerLine();
        for (int r = 0; r < rows_; ++r) {
            // The mail shift is worked out afresh for the row, while extra_ keeps growing from row
            // to row. offset() adds the two.
            rowOffsetBase_ = mailRowsAbove(r);
            if (r % 2 == 0) {
                partnerRow(r);
            } else {
                replyRow(r);
            }
            videoOffer(r);
            // The ending takes the place of the row after the last one. Leaving the loop here
            // means the last row of an ended conversation gets no story log or mail notice.
            if (r + 1 == rows_ && talk_.isEnd) {
                ending(y(r + 1));
                break;
            }
            // Logs go first: they add their height to extra_, and the returned shift lets
            // mailNotices undo that for a notice which belongs above the log.
            float mailShift = storyLogs(r);
            mailNotices(r, mailShift);
        }
        // Stored as a whole number so that setupScrollView can compare totals exactly. The next
        // pass sizes its content with it.
        s_.extraHeight = static_cast<int>(extra_);
    }

private:
    // This is the player's gender; the partner's pictures and pronouns take the opposite one.
    // Without a game it counts as not female.
    bool female() const { return s_.game && s_.game->gender == "F"; }
    float offset() const { return extra_ + rowOffsetBase_; }
    // Heights count up from the bottom of the content, so rows further down get smaller values.
    // With innerH_ 940, extra_ 40, no mail shift and nothing skipped, row 2 sits at 940 - 100 -
    // 240 - 40 = 560. Whatever changes extra_ moves the positions asked for afterwards, not nodes
    // already placed.
    float y(int k) const { return innerH_ - kTopMargin - static_cast<float>(k - skipped_) * kRowHeight - offset(); }
    void add(eng::Node* node, int z = zorder::kChatFrame) { view_.addChild(node, z); }

    void sizeView() {
        const float statusBar = CommonFunction::getInstance()->getStatusBar();
        const float gaugeH = s_.heartFrame ? s_.heartFrame->getContentSize().height : 0;
        const float viewH = size_.y - hub_bands::kHeader - statusBar - gaugeH / 2 - hub_bands::kFooter;
        // With two answered questions and an extra height of 60 this is 60 + 480 + 100 = 640; a
        // pending question makes it 760.
        innerH_ = static_cast<float>(s_.extraHeight) + static_cast<float>(qn_) * kQuestionHeight + kTopMargin;
        if (pending_) innerH_ += kRowHeight;
        const int mails = toInt(talk_.getMData("No", 0));
        for (int j = 0; j < mails; ++j) {
            const int question = toInt(talk_.getMData("Qno", j));
            // Mail of an earlier question has its notice in the transcript, while mail of the
            // current question takes room once it has arrived. mailNotices applies the same test
            // to the last row.
            if (question < qn_ || (question == qn_ && talk_.mailArrived(j))) innerH_ += kMailContentHeight;
        }
        // The reply row that replyRow leaves out needs no room.
        if (qn_ >= talk_.noAnswerQuestion && talk_.noAnswerQuestion > 0) innerH_ -= kRowHeight;
        // Short content is stretched to the view's height, so that the first row, measured from
        // innerH_, starts at the top of the view. The ending's room is added after this and so
        // makes even a short chat taller than the view.
        if (viewH > innerH_) innerH_ = viewH;
        if (talk_.isEnd) innerH_ += kEndingHeight;

        shapeVerticalList(view_, {size_.x, viewH}, innerH_, {centre_.x, hub_bands::kFooter});
    }

    float mailRowsAbove(int r) const {
        float shift = 0;
        const int mails = toInt(talk_.getMData("No", 0));
        for (int j = 0; j < mails; ++j) {
            // A mail at question 1 moves row 2 and those below it. Row 1, the reply it follows,
            // stays, which opens the gap for the notice.
            if (r >= 2 * toInt(talk_.getMData("Qno", j))) shift += kMailRowShift;
        }
        return shift;
    }

    SmartButton* partnerIcon(float rowY) {
        const std::string picture =
            talk::format(female() ? "talk/talk_icon/talk_icon_M_%02d.png" : "talk/talk_icon/talk_icon_F_%02d.png",
                         s_.characterNumber);
        // The callback captures the screen and not this pass: the pass is a temporary that is gone
        // after run(), while the buttons stay in the transcript.
        TalkLayer* screen = &s_;
        SmartButton* icon = nodes::button(picture, [screen](eng::Ref* b) { screen->iconBtnCallback(b); });
        icon->setPosition(icon->getContentSize().width / 2 + 10, rowY);
        add(icon);
        return icon;
    }

    // The bubble's x scale for a one-line text and the width it loses (d).
    float narrowOneLine(eng::Sprite& bubble, const std::string& text, int lines) const {
        const float width = bubble.getContentSize().width;
        if (lines > 1 || width <= 0 || bytesPerLine_ <= 0) return 0;
        int bytes = static_cast<int>(text.size());
        if (bytes % 3 != 0) bytes += bytes % 3;
        // The width cancels out, leaving the text's share of a full line plus a tenth. With 36
        // bytes to a line, an 18-byte text gives 0.5 + 0.1 = 0.6, so a bubble 400 wide loses 160.
        // From scale 1 on the bubble keeps its full width and the loss is 0.
        const float scale = (width / static_cast<float>(bytesPerLine_)) * static_cast<float>(bytes) / width + 0.1f;
        if (scale >= 1) return 0;
        bubble.setScaleX(scale);
        return width - scale * width;
    }

    // Three lines give 20, four give 40, one or two nothing. Callers lower the bubble's centre by
    // this amount and the rows below by twice as much, which leaves room for a bubble that grows
    // downwards.
    static float growth(int lines) { return lines >= 3 ? static_cast<float>(20 * lines - 40) : 0; }

    void bubbleText(eng::Label* text, eng::Vec2 position, eng::Size bubbleSize) {
        text->setAnchorPoint({0.5f, 0.5f});
        // Set after the callers have counted the lines, because the label's size at creation is
        // what decides the bubble picture.
        text->setContentSize({bubbleSize.width - 50, bubbleSize.height});
        text->setLineSpacing(-10);
        text->setTextColor(kBubbleTextColour);
        text->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Center);
        text->setPosition(position);
        add(text);
    }

    // Where the day changes between two rows, the new day's line makes room for
    // itself above the row: times alone read 23:50 then 00:10 as going back.
    void dateLine(int r, int64_t stamp) {
        const int64_t day = talk::dayOf(stamp);
        // An undated row leaves lastDay_ alone, so the next dated row is still compared with the
        // last known day.
        if (day == 0) return;
        // The first dated row has no day to differ from and gets no line.
        if (lastDay_ != 0 && day != lastDay_) {
            // Grows before y(r) is read below, so the line is placed over the row's new position
            // and the row itself follows it down.
            extra_ += kDateLineHeight;
            eng::Label* line =
                nodes::label(talk::dayText(day, eng::Clock::instance().localTime()), fonts::kRegular, kSmallFontSize);
            line->setTextColor(kDateLineColour);
            line->setAnchorPoint({0.5f, 0.5f});
            line->setPosition(centre_.x, y(r) + kDateLineAbove);
            add(line);
        }
        lastDay_ = day;
    }

    void partnerRow(int r) {
        // Must run before partnerIcon, since a new date line changes the y(r) at which the icon
        // and bubble are placed.
        dateLine(r, talk_.getQTime(q_));
        SmartButton* icon = partnerIcon(y(r));
        const float iconW = icon->getContentSize().width;
        const std::string message = talk_.getQ(q_);
        // The generous height leaves room for long messages, whose line count then picks the
        // bubble picture: three lines load tl_fukidashi_3.
        eng::Label* text = nodes::label(message, fonts::kRegular, kBubbleFontSize, {340, 1000});
        const int lines = text->getStringNumLines();
        eng::Sprite* bubble = nodes::sprite(talk::format("TL/tl_fukidashi_%d.png", lines));
        const eng::Size bubbleSize = bubble->getContentSize();
        const float d = narrowOneLine(*bubble, message, lines);
        const float g = growth(lines);
        // The icon is already placed and the bubble is positioned from it, so this growth moves
        // just what comes below.
        extra_ += 2 * g;
        // Narrowing takes d / 2 off both sides of the centred bubble. Moving it left by d / 2
        // keeps its left edge 10 units from the icon; the text below adds d / 2 back, so its left
        // margin does not move.
        bubble->setPosition(icon->getPosition() + eng::Vec2{iconW / 2 + 10 + bubbleSize.width / 2 - d / 2, -g});
        add(bubble);
        bubbleText(text, bubble->getPosition() + eng::Vec2{d / 2 + 10, -6}, bubbleSize);

        eng::Label* time = nodes::label(talk::clockText(talk_.getQTime(q_)), fonts::kRegular, kSmallFontSize);
        time->setAnchorPoint({0, 0.5f});
        time->setPosition(bubble->getPosition() + eng::Vec2{bubbleSize.width / 2 - d / 2, 0});
        add(time);

        eng::Label* name = nodes::label(s_.partnerName, fonts::kRegular, kSmallFontSize);
        name->setAnchorPoint({0, 1});
        name->setPosition(icon->getPositionX() + iconW / 2 + 30, bubble->getPositionY() + bubbleSize.height / 2 + 20);
        add(name);
        // From here q_ is one ahead of the question just shown, which is why replyRow reads its
        // time at q_ - 1.
        ++q_;
    }

    void replyRow(int r) {
        // The reply row of the question that takes no answer; for question 3 that is row 5.
        // Counting it in skipped_ moves later rows up one step, matching the row height sizeView
        // takes off. With noAnswerQuestion at 0 no row matches.
        if (r == 2 * talk_.noAnswerQuestion - 1) {
            ++skipped_;
            return;
        }
        dateLine(r, talk_.getATime(q_ - 1));
        // Entries 0 to 2 are the current question's choices, as the answer panel reads them. The
        // replies given start at 3, and q_ is already 1 at the first reply.
        const std::string reply = talk_.getA(q_ + 2);
        eng::Label* text = nodes::label(reply, fonts::kRegular, kBubbleFontSize, {340, 157});
        const int lines = text->getStringNumLines();
        eng::Sprite* bubble = nodes::sprite(talk::format("TL/tl_fukidashi_player_%d.png", lines));
        const eng::Size bubbleSize = bubble->getContentSize();
        const float d = narrowOneLine(*bubble, reply, lines);
        const float g = growth(lines);
        // Mirrors the partner's bubble: adding d / 2 keeps the right edge of a narrowed bubble 10
        // units from the screen's edge.
        bubble->setPosition(size_.x - 10 - bubbleSize.width / 2 + d / 2, y(r) - g);
        add(bubble);
        bubbleText(text, bubble->getPosition() + eng::Vec2{d / 2, -6}, bubbleSize);

        const float timeDx = bubbleSize.width / 2 + 10 - d / 2;
        eng::Label* time = nodes::label(talk::clockText(talk_.getATime(q_ - 1)), fonts::kRegular, kSmallFontSize);
        time->setAnchorPoint({1, 0.5f});
        time->setPosition(bubble->getPosition() - eng::Vec2{timeDx, 0});
        add(time);

        const bool latest = r == 2 * qn_ - 1;
        // Replies before the latest one are shown as read, and the latest once latestReplyRead()
        // says so. The time then hangs from its top edge to make room for the mark above it.
        if (r < 2 * qn_ - 1 || (latest && talk_.latestReplyRead())) {
            time->setPosition(bubble->getPosition() - eng::Vec2{timeDx, 5});
            time->setAnchorPoint({1, 1});
            eng::Sprite* read = nodes::sprite("TL/txt_Already_read.png");
            read->setAnchorPoint({1, 0.5f});
            read->setPosition(time->getPosition() + eng::Vec2{0, 15});
            add(read);
        }
        // Added at the end here, because the bubble's own position was taken from y(r) and must
        // not include its growth.
        extra_ += 2 * g;
        if (latest) affectionEffect(bubble->getPositionY());
    }

    void affectionEffect(float bubbleY) {
        if (s_.heartEffect != 1 && s_.heartEffect != 2) return;
        const char* pattern = s_.heartEffect == 1 ? "TL/hart_m_EF_%d.png" : "TL/hart_p_EF_%d.png";
        eng::Sprite* effect = nodes::sprite(talk::format(pattern, 1));
        effect->setPosition(size_.x - 10 - effect->getContentSize().width / 2, bubbleY);
        auto* frames = eng::Animation::create(
            {talk::format(pattern, 1), talk::format(pattern, 2), talk::format(pattern, 3)}, kEffectFrameSeconds);
        effect->runAction(eng::Sequence::create(eng::Animate::create(frames), eng::FadeOut::create(kEffectFadeSeconds),
                                                eng::RemoveSelf::create()));
        add(effect, zorder::kChatOverlay);
        // A further pass removes the transcript's children, this effect included. The request is
        // therefore kept until the running total matches the height already laid out, so that a
        // repeated pass can draw it again.
        if (static_cast<int>(extra_) == s_.laidOutExtraHeight) s_.heartEffect = 0;
    }

    void videoOffer(int r) {
        // The offer follows the latest reply while the affection is 20 or less and the chat goes
        // on, and waits until the next question is pending or readMark is set.
        if (talk_.motion > 20 || talk_.isEnd || r + 1 != 2 * qn_ || !(pending_ == 1 || talk_.readMark)) return;
        SmartButton* icon = partnerIcon(y(r + 1));
        TalkLayer* screen = &s_;
        SmartButton* offer =
            nodes::button("TL/frame_tl_movie.png", [screen](eng::Ref* b) { screen->videoBtnCallback(b); });
        const eng::Size offerSize = offer->getContentSize();
        offer->setPosition(icon->getPosition() +
                           eng::Vec2{icon->getContentSize().width / 2 + 10 + offerSize.width / 2, -35});
        add(offer);
        eng::Sprite* play = nodes::sprite("TL/btn_tl_movie.png");
        play->setPosition(offer->getPosition() - eng::Vec2{0, offerSize.height / 2 - 40});
        add(play);
        // The offer stands where the next row would have been, so a pending question moves down
        // below it.
        extra_ += kVideoOfferHeight;
    }

    // Returns how far the row's mail notice moves back up over a log laid out below it.
    float storyLogs(int r) {
        float mailShift = 0;
        const int logs = toInt(talk_.getLogData("No", 0));
        for (int k = 0; k < logs; ++k) {
            // A log follows the reply to its question: Appear 1 belongs after row 1. On the last
            // row a log with status 0 is left out.
            if (r != 2 * toInt(talk_.getLogData("Appear", k)) - 1) continue;
            if (r + 1 == rows_ && toInt(talk_.getLogData("status", k)) == 0) continue;
            eng::Label* text = nodes::label(talk_.getLogData("Dec", k), fonts::kRegular, kBubbleFontSize, {400, 500});
            // The frame's middle is 35 units high for a line of text. Three lines give 105, and
            // with the 100 added for the rest the rows below move by 205.
            const float t = 35 * static_cast<float>(text->getStringNumLines());

            eng::Sprite* top = nodes::sprite("TL/monologu/frame_monologue_top.png");
            top->setPosition(centre_.x, y(r + 1));
            if (toInt(talk_.getLogData("Detail", k)) == 2) {
                // This kind of log goes below the mail notice of the same row, so it drops by the
                // notice's gap. The notice is placed after extra_ has grown by t + 100, and
                // returning that same amount puts it back above the log.
                top->setPositionY(top->getPositionY() - kMailRowShift);
                mailShift = t + 100;
            }
            add(top);
            eng::Sprite* middle = nodes::sprite("TL/monologu/frame_monologue.png");
            // The scale is used as the height itself, and the bottom piece is placed t below. This
            // fits a middle picture one unit high.
            middle->setScaleY(t);
            middle->setAnchorPoint({0.5f, 1});
            middle->setPosition(top->getPosition() - eng::Vec2{0, top->getContentSize().height / 2});
            add(middle);
            eng::Sprite* bottom = nodes::sprite("TL/monologu/frame_monologue_under.png");
            bottom->setAnchorPoint({0.5f, 1});
            bottom->setPosition(middle->getPosition() - eng::Vec2{0, t});
            add(bottom);

            text->setAnchorPoint({0, 1});
            text->setLineSpacing(-10);
            text->setTextColor({255, 255, 255});
            text->setPosition(top->getPosition() - eng::Vec2{top->getContentSize().width / 2 - 20, 10});
            add(text);
            extra_ += t + 100;
        }
        return mailShift;
    }

    void mailNotices(int r, float mailShift) {
        const int mails = toInt(talk_.getMData("No", 0));
        for (int j = 0; j < mails; ++j) {
            // Same row rule as the logs: the notice comes right after the reply to the mail's
            // question, in the gap mailRowsAbove opens for the following rows.
            if (r != 2 * toInt(talk_.getMData("Qno", j)) - 1) continue;
            // The flag may still hold the read state of a mail at the question
            // before; only this mail's own arrival shows its notice.
            if (r + 1 == rows_ && !talk_.mailArrived(j)) continue;
            TalkLayer* screen = &s_;
            SmartButton* notice = nodes::button("mail/tl_mail_get_frame.png",
                                                [screen, j](eng::Ref* b) { screen->mailBtnCallback(b, j, false); });
            notice->setPosition(centre_.x, y(r + 1) - 60 + mailShift);
            add(notice);
            const eng::Size frame = notice->getContentSize();

            eng::Sprite* sender = nodes::sprite(talk::format(
                female() ? "mail/tl_mail_icon_M_%s.png" : "mail/tl_mail_icon_F_%s.png", talk_.getMData("Icon", j)));
            const float iconW = sender->getContentSize().width;
            sender->setPosition(notice->getPosition() - eng::Vec2{frame.width / 2 - 20 - iconW / 2, 0});
            add(sender);

            eng::Label* from =
                nodes::label(talk_.getMData("Name", j) + "发来了邮件                  ", fonts::kRegular, 20);
            from->setAnchorPoint({0.5f, 0});
            from->setPosition(notice->getPosition() + eng::Vec2{iconW / 2, 0});
            add(from);
            eng::Label* look = nodes::label("看   ", fonts::kRegular, 20);
            look->setAnchorPoint({0.5f, 0.5f});
            look->setPosition(notice->getPosition() + eng::Vec2{frame.width / 2 - 30, -frame.height / 2 + 30});
            add(look);
        }
    }

    void ending(float endY) {
        // An affection of exactly 80 is already a good ending. The choice reaches endBtnCallback
        // as 0 for good and 1 for bad.
        const bool good = talk_.motion >= 80;
        TalkLayer* screen = &s_;
        const int kind = good ? 0 : 1;
        SmartButton* frame =
            nodes::button("TL/end_frame.png", [screen, kind](eng::Ref* b) { screen->endBtnCallback(b, kind); });
        const eng::Size frameSize = frame->getContentSize();
        // Centring the frame half its height below endY puts its top edge at the slot of the next
        // row.
        frame->setPosition(centre_.x, endY - frameSize.height / 2);
        add(frame);
        if (good) {
            goodEndingTexts(*frame);
        } else {
            badEndingTexts(*frame);
        }
    }

    eng::Label* titleLabel(const std::string& text) {
        eng::Label* title = nodes::label(text, fonts::kRegular, 25);
        title->setAlignment(eng::TextHAlignment::Center);
        // Anchored at the top, so the title's lines run down from the position the callers give.
        title->setAnchorPoint({0.5f, 1});
        return title;
    }

    void badEndingTexts(const SmartButton& frame) {
        // The pronoun is the partner's: a female player reads about him, any other about her.
        eng::Label* title = titleLabel(female() ? "BAD END\n他没有再联系过来了...。            "
                                                : "BAD END\n她没有再联系过来了...。            ");
        title->setPosition(frame.getPosition() + eng::Vec2{0, 50});
        add(title);
        eng::Label* hint = nodes::label(
            female() ? "再次挑战努力GET到他的笑脸吧   " : "再次挑战努力GET到她的笑脸吧      ", fonts::kRegular, 20);
        hint->setAnchorPoint({0.5f, 1});
        hint->setPosition(frame.getPosition() - eng::Vec2{0, frame.getContentSize().height / 4});
        add(hint);
    }

    void goodEndingTexts(const SmartButton& frame) {
        eng::Label* title =
            titleLabel("Congratulations!\n" + s_.partnerName + talk::endingSuffix(female(), s_.characterNumber));
        title->setPosition(frame.getPosition() + eng::Vec2{0, frame.getContentSize().height / 4});
        add(title);
        eng::Label* confirm = nodes::label("确认结局                  ", fonts::kRegular, 20);
        confirm->setAnchorPoint({1, 1});
        // Placed from the title, not the frame, so moving the title moves this text too.
        confirm->setPosition(title->getPosition() + eng::Vec2{frame.getContentSize().width / 2 - 30, -100});
        add(confirm);
        // The heart belongs to the screen and not to the transcript, and may be absent.
        if (s_.endHeart) s_.endHeart->setVisible(true);
    }

    TalkLayer& s_;
    messageManager& talk_;
    eng::ui::ScrollView& view_;
    const eng::Vec2 size_, centre_;
    int qn_ = 0, pending_ = 0, rows_ = 0;
    // q_ is the next question to show and skipped_ the reply rows left out so far, at most one.
    // Like the other counters they start from zero because setupScrollView makes a new object for
    // a pass.
    int q_ = 0, skipped_ = 0, bytesPerLine_ = 0;
    int64_t lastDay_ = 0;  // of the row above
    // extra_ is the height added so far by tall bubbles, date lines, logs and the video offer.
    // Mail gaps are kept apart in rowOffsetBase_.
    float innerH_ = 0, extra_ = 0, rowOffsetBase_ = 0;
};

}  // namespace

// Call it with false first, which creates the scroll view; true fills the existing one again and
// needs it to be there.
void TalkLayer::setupScrollView(bool rebuild) {
    if (!rebuild) {
        transcript = eng::ui::ScrollView::create();
        chatFrame->addChild(transcript, zorder::kChatFrame);
    }
    ++transcriptBuilds;
    lastPassCount = 0;
    for (;;) {
        // A newly created view has nothing to clear before its first pass; any later pass must
        // remove the rows of the one before or they would appear twice.
        if (lastPassCount > 0 || rebuild) transcript->removeAllChildren(true);
        TranscriptPass(*this).run();
        ++lastPassCount;
        // If 0 was laid out and the pass finds 60, 60 is noted and a second pass sizes the content
        // with it. That pass finds 60 again and the loop ends. It relies on a pass giving the same
        // total for the same conversation.
        if (extraHeight == laidOutExtraHeight) break;
        laidOutExtraHeight = extraHeight;
    }
}
