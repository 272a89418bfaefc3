// Drawing the route map; see map_svg.h. The layout is a fixed-width column per
// partner; every text is measured glyph by glyph with the fonts the game's
// labels use (ui/fonts.h), so the cut lines fit when rsvg-convert draws them with the same
// faces.
#include "tools/map_svg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "conversation/content_library.h"
#include "engine/base/utf8.h"
#include "engine/widgets/font_library.h"
#include "ui/fonts.h"
#include "tools/conversation_sim.h"
#include "tools/svg_document.h"

namespace {

// The column width includes the affection strip and the padding, which leaves 760 − 130 − 24 = 606
// for a message's label and text.
constexpr float kColumnWidth = 760;
constexpr float kColumnGap = 140;
constexpr float kMargin = 24;
constexpr float kPad = 12;
constexpr float kRangeWidth = 130;  // the affection column at the right of each message
constexpr float kTitleSize = 26, kTextSize = 18, kSmallSize = 15;

// The width is a plain sum over characters, so measuring one glyph at a time, as wrapped() does,
// adds up to the same total as measuring the whole string. Without a font each character counts as
// a full square of the text size, which suits Chinese.
float textWidth(std::string_view text, float size, bool bold) {
    eng::Font* font = eng::FontLibrary::instance().font(bold ? fonts::kBold : fonts::kRegular, size);
    if (!font) return static_cast<float>(eng::utf8::length(text)) * size;
    float width = 0;
    for (char32_t c : eng::utf8::decode(text)) width += font->glyph(c).advance;
    return width;
}

// The text broken into lines that fit the width: at its own line breaks, and
// between characters where a line would run over (the scripts are Chinese,
// which breaks anywhere).
std::vector<std::string> wrapped(std::string_view text, float size, float width, bool bold = false) {
    // Starting with one empty line keeps back() valid and means that empty text still returns one
    // line, which the row counts in question() rely on.
    std::vector<std::string> lines(1);
    float used = 0;
    for (char32_t c : eng::utf8::decode(text)) {
        if (c == '\n') {
            lines.emplace_back();
            used = 0;
            continue;
        }
        const std::string glyph = eng::utf8::encode(c);
        const float w = textWidth(glyph, size, bold);
        // Closing punctuation stays at the end of its line, as Chinese typesetting keeps it.
        const bool closing = std::u32string_view(U"。，、！？）」』”’…：；》").find(c) != std::u32string_view::npos;
        // A glyph too wide for the width still goes on an empty line, so no blank line is made for
        // it. With width 54 and glyphs of 18, three fit and the fourth would reach 72, so it opens
        // a new line, unless it is closing punctuation, which may run past the edge.
        if (used + w > width && !lines.back().empty() && !closing) {
            lines.emplace_back();
            used = 0;
        }
        lines.back() += glyph;
        used += w;
    }
    return lines;
}

// Negative values are negated first and given a typographic minus, so −3 shows no hyphen; zero
// shows as "±0".
std::string signedNumber(int v) { return v > 0 ? "+" + std::to_string(v) : v < 0 ? "−" + std::to_string(-v) : "±0"; }

// The loss test comes first, so a negative effect is a loss even when it is the best of the three.
// With effects 5, −5 and 0 the best is 5: 5 gets the gain colour, 0 the small-gain one.
const char* effectColour(int effect, int best) {
    return effect < 0 ? kLossColour : effect >= best ? kGainColour : kSmallGainColour;
}
// Uses the same tests as effectColour; change the two together, or a box's class and its fill will
// disagree.
const char* effectClass(int effect, int best) {
    return effect < 0 ? "reply effect-minus" : effect >= best ? "reply effect-plus" : "reply effect-neutral";
}

// Where the sheet's lock arrows start and end.
struct Anchors {
    // Indexed by question number, since draw() adds one entry per question in order.
    std::vector<float> questionTop;  // y of each message box
    // Stays -1 when no lock box was drawn; listSheetSvg then draws no arrow to this column.
    float lockY = -1;                // y of the lock box
    float bottom = 0;
};

// Draws one partner's column from top to bottom. Each box method takes the y it starts at and
// returns the y for the next one, gap included, so boxes can be added or reordered without
// touching the others. The Svg, the rule and the text behind the list view are only referred to,
// and must outlive the drawer.
class ColumnDrawer {
public:
    ColumnDrawer(Svg& svg, std::string_view list, int partner, const AffectionRule& rule, float x,
                 LabelLanguage language)
        : labels_(language),
          language_(language),
          svg_(svg),
          list_(list),
          partner_(partner),
          rule_(rule),
          x_(x),
          script_(ContentLibrary::instance().script(list, partner)) {
        // The effects are measured once, from the default affection, and the same three numbers
        // label the legend and the replies of every message.
        for (int slot = 0; slot < 3; ++slot) effects_[slot] = replyEffect(rule, slot);
        best_ = *std::max_element(effects_, effects_ + 3);
    }

    Anchors draw(float y) {
        const ContentLibrary& lib = ContentLibrary::instance();
        const std::string name = lib.character(list_, partner_).fullName;
        svg_.text(x_, y + kTitleSize, kTitleSize, labels_.title(list_, partner_, name), "#222", true);
        y += kTitleSize + 14;
        svg_.text(x_, y + kSmallSize, kSmallSize,
                  labels_.counts(script_.questions.size(), script_.mails.size(), script_.stories.size(),
                                 script_.lock.has_value()),
                  "#555");
        y += kSmallSize + 10;
        legend(y);
        y += kSmallSize + 20;

        // The ranges are worked out before any message is drawn, because rangeColumn() needs to
        // know which message is the first that can end the route.
        const std::vector<AffectionRange> ranges = affectionRanges(script_, rule_);
        // The loop stops at the first hit. With no such message firstBadEnd_ stays -1, which
        // matches no question, and the warning is left out.
        for (size_t q = 0; q < ranges.size() && firstBadEnd_ < 0; ++q)
            if (ranges[q].canEndBadly) firstBadEnd_ = static_cast<int>(q);
        Anchors anchors;
        for (int q = 0; q < static_cast<int>(script_.questions.size()); ++q) {
            y = before(q, y, anchors);
            // Recorded after before() has moved y past any lock, mail or story boxes, so that an
            // arrow starts at the message itself.
            anchors.questionTop.push_back(y);
            y = question(q, ranges[static_cast<size_t>(q)], y);
        }
        // A script without questions has no last range; the zero range stands in for it.
        y = endings(ranges.empty() ? AffectionRange{} : ranges.back(), y);
        anchors.bottom = y;
        return anchors;
    }

private:
    float innerWidth() const { return kColumnWidth - kRangeWidth - 2 * kPad; }

    void legend(float y) {
        float x = x_;
        // Favourable, neutral, unfavourable: the same order as the replies in question(), so
        // legend and boxes read alike.
        for (int slot : {0, 2, 1}) {
            const std::string label = signedNumber(effects_[slot]) + " " + labels_.slotName(slot);
            svg_.text(x, y + kSmallSize, kSmallSize, label, effectColour(effects_[slot], best_), true);
            // Measured in bold because the label is drawn in bold; a regular measure could let the
            // next label run into it.
            x += textWidth(label, kSmallSize, true) + 24;
        }
    }

    // A lock, mails and story logs come before the message they belong to, in
    // the order the conversation delivers them: a story log of detail 3
    // before the mail, others after it.
    float before(int q, float y, Anchors& anchors) {
        // The lock goes above everything else tied to this message, and its y is taken before
        // lock() moves on, so the arrow meets the top of the box.
        if (script_.lock && script_.lock->lockQ == q) {
            anchors.lockY = y;
            y = lock(y);
        }
        for (const StoryContent& s : script_.stories)
            if (s.appear == q && s.detail == 3) y = story(s, y);
        for (const MailContent& m : script_.mails)
            if (m.question == q) y = mail(m, y);
        for (const StoryContent& s : script_.stories)
            if (s.appear == q && s.detail != 3) y = story(s, y);
        return y;
    }

    // A box beside the messages: a bold head and the full detail, wrapped; the
    // whole text again as the hover title.
    float note(const char* cls, const char* fill, const char* stroke, float y, const std::string& head,
               const std::vector<std::string>& detail) {
        // Note boxes are indented by 40 on the left, so their text has 760 − 40 − 24 = 696.
        const float width = kColumnWidth - 40 - 2 * kPad;
        std::vector<std::string> lines;
        std::string all = head;
        for (const std::string& part : detail) {
            for (std::string& l : wrapped(part, kSmallSize, width)) lines.push_back(std::move(l));
            all += "\n" + part;
        }
        const float lineH = kSmallSize + 6;
        // Padding, head and gap come to 24 + 15 + 8 = 47, and each line adds 21, so two lines make
        // a box 89 high. The drawing below steps by the same amounts; change both together.
        const float h = kPad * 2 + kSmallSize + 8 + lineH * static_cast<float>(lines.size());
        // The title is written straight into the markup, so it is escaped here. The group opened
        // on this line is closed after the last text line, which makes the hover title cover the
        // whole box.
        svg_.body += "<g><title>" + svgEscaped(all) + "</title>\n";
        svg_.rect(cls, x_ + 40, y, kColumnWidth - 40, h, fill, stroke);
        svg_.text(x_ + 40 + kPad, y + kPad + kSmallSize, kSmallSize, head, "#222", true);
        float lineY = y + kPad + kSmallSize + 8;
        for (const std::string& l : lines) {
            svg_.text(x_ + 40 + kPad, lineY + kSmallSize, kSmallSize, l, "#444");
            lineY += lineH;
        }
        svg_.body += "</g>\n";
        return y + h + 10;
    }

    // Reads the lock without a test; before() calls it only when the script has one.
    float lock(float y) {
        return note("lock", "#eeeef8", "#6a5acd", y, labels_.lockHead(),
                    {lockReleaseLabel(list_, *script_.lock, language_)});
    }

    float mail(const MailContent& m, float y) {
        const std::string sender = ContentLibrary::instance().mailSenderName(list_, m);
        std::vector<std::string> lines;
        for (const MailExchange& x : m.exchanges) {
            lines.push_back(labels_.senderLine(sender, x.line));
            // An exchange may have no reply; skipping it avoids a bare "you: " line.
            if (!x.reply.empty()) lines.push_back(labels_.playerLine(x.reply));
        }
        return note("mail", "#fff6e0", "#d9a640", y, labels_.mailHead(sender, m.exchanges.size(), m.endsWithReply != 0),
                    lines);
    }

    float story(const StoryContent& s, float y) {
        return note("story", "#f0f0f0", "#999", y, labels_.storyHead(s.detail), {s.text});
    }

    // Works in two passes: it wraps all texts and counts their rows to get the box height, then
    // draws the rows. A row drawn but not counted would run out of the box, so every branch below
    // has its match in the count.
    float question(int q, const AffectionRange& range, float y) {
        const QuestionContent& content = script_.questions[static_cast<size_t>(q)];
        const bool last = q + 1 == static_cast<int>(script_.questions.size());
        const bool replies = takesReplies(script_, q);
        const float lineH = kTextSize + 12;
        const float labelW = 54;
        const float pillW = 62;
        // The question label takes 54 of the 606, leaving 552 for the message; replies also give
        // up 62 for the effect box and wrap at 490.
        const std::vector<std::string> textLines = wrapped(content.text, kTextSize, innerWidth() - labelW);
        std::vector<std::vector<std::string>> replyLines;
        // replyLines is filled in display order, not slot order. A missing answer becomes an empty
        // string, which wraps to one empty line, so there are three entries whatever the script
        // holds.
        for (int slot : {0, 2, 1})
            replyLines.push_back(wrapped(
                slot < static_cast<int>(content.answers.size()) ? content.answers[static_cast<size_t>(slot)] : "",
                kTextSize, innerWidth() - labelW - pillW));
        size_t rows = textLines.size();
        // The last message takes no replies but still shows its answers greyed out, so their rows
        // count too, unless it has none.
        if (replies || (last && !content.answers.empty()))
            for (const auto& r : replyLines) rows += r.size();
        if (last) rows += 1;               // the note that its replies are never sent
        if (!replies && !last) rows += 1;  // the no-reply note
        // The second value is the room the affection column needs: 24 + 45 + 18 + 30 = 117. Three
        // rows of 30 give only 114, so the minimum applies up to three rows; four rows give 144.
        const float h =
            std::max(kPad * 2 + lineH * static_cast<float>(rows), kPad * 2 + 3 * kSmallSize + kTextSize + 30);

        // The hover title lists the answers in stored order, not in the display order used in the
        // box.
        std::string title = "Q" + std::to_string(q) + " " + content.text;
        for (const std::string& a : content.answers) title += "\n· " + a;
        svg_.body += "<g><title>" + svgEscaped(title) + "</title>\n";
        // The last message never takes replies, so it must be told apart before the no-answer
        // case, or it would get that class.
        svg_.rect(replies ? "question"
                  : last  ? "question last"
                          : "question no-answer",
                  x_, y, kColumnWidth, h, "#ffffff", "#888");
        const float textX = x_ + kPad;
        svg_.text(textX, y + kPad + kTextSize, kTextSize, "Q" + std::to_string(q), "#666", true);
        float rowY = y + kPad;
        for (const std::string& l : textLines) {
            svg_.text(textX + labelW, rowY + kTextSize, kTextSize, l);
            rowY += lineH;
        }
        if (replies) {
            for (size_t k = 0; k < 3; ++k) {
                // Turns the display position into the answer slot (0, 2, 1). effects_ is indexed
                // by slot and replyLines by position, so mixing the two would put the wrong number
                // beside a reply.
                const int slot = k == 0 ? 0 : k == 1 ? 2 : 1;
                const int effect = effects_[slot];
                // The effect box is drawn before the reply's lines move rowY, so it sits beside
                // the first line of a wrapped reply.
                svg_.rect(effectClass(effect, best_), textX + labelW, rowY + 3, 50, kTextSize + 6,
                          effectColour(effect, best_), "none");
                svg_.text(textX + labelW + 25, rowY + kTextSize + 1, kSmallSize, signedNumber(effect), "#fff", true,
                          "middle");
                for (const std::string& l : replyLines[k]) {
                    svg_.text(textX + labelW + pillW, rowY + kTextSize + 1, kTextSize, l);
                    rowY += lineH;
                }
            }
        } else if (last) {
            // This note uses the one extra row that was counted for the last message.
            svg_.text(textX + labelW, rowY + kTextSize, kSmallSize, labels_.routeEnds(), "#777");
            rowY += lineH;
            for (const auto& r : replyLines) {
                // With no answers replyLines still holds three blank entries; stopping here avoids
                // three grey boxes for which no rows were counted.
                if (content.answers.empty()) break;
                svg_.rect("reply never-sent", textX + labelW, rowY + 3, 50, kTextSize + 6, "#cccccc", "none");
                for (const std::string& l : r) {
                    svg_.text(textX + labelW + pillW, rowY + kTextSize + 1, kTextSize, l, "#999");
                    rowY += lineH;
                }
            }
        } else {
            svg_.text(textX + labelW, rowY + kTextSize, kSmallSize, labels_.noReply(), "#777");
        }
        rangeColumn(q, range, y, h);
        svg_.body += "</g>\n";
        return y + h + 10;
    }

    // "can end here" is said once, at the first message whose reply can end
    // the route; from there on every message can.
    void rangeColumn(int q, const AffectionRange& range, float y, float h) {
        const float x = x_ + kColumnWidth - kRangeWidth;
        svg_.body += "<line x1=\"" + svgNumber(x) + "\" y1=\"" + svgNumber(y + 6) + "\" x2=\"" + svgNumber(x) +
                     "\" y2=\"" + svgNumber(y + h - 6) + "\" stroke=\"#ddd\"/>\n";
        // A single number is shown when best and worst play agree, as at the first message, which
        // no reply has come before.
        const std::string span = range.low == range.high ? std::to_string(range.low)
                                                         : std::to_string(range.low) + "–" + std::to_string(range.high);
        svg_.body += "<g class=\"range\">\n";
        svg_.text(x + kRangeWidth / 2, y + kPad + kSmallSize, kSmallSize, labels_.affection(), "#777", false, "middle");
        svg_.text(x + kRangeWidth / 2, y + kPad + kSmallSize + kTextSize + 8, kTextSize + 4, span, "#222", true,
                  "middle");
        if (q == firstBadEnd_) {
            svg_.text(x + kRangeWidth / 2, y + kPad + 2 * kSmallSize + kTextSize + 22, kSmallSize, labels_.canEndHere(),
                      kLossColour, false, "middle");
            svg_.text(x + kRangeWidth / 2, y + kPad + 3 * kSmallSize + kTextSize + 28, kSmallSize, labels_.fromHereOn(),
                      kLossColour, false, "middle");
        }
        svg_.body += "</g>\n";
    }

    // The last message takes no reply, so the range on its arrival is also the final one, and its
    // high end decides whether the good ending can be reached.
    float endings(const AffectionRange& last, float y) {
        // Three lines with gaps of 8: 24 + 45 + 16 = 85, with baselines at 27, 50 and 73 below the
        // top.
        const float h = kPad * 2 + kSmallSize * 3 + 16;
        svg_.rect("ending", x_, y, kColumnWidth, h, "#f6fbf6", "#2e8b57");
        const std::string good = labels_.goodEnding(kGoodEndingMotion, last.high >= kGoodEndingMotion);
        svg_.text(x_ + kPad, y + kPad + kSmallSize, kSmallSize, good, kGainColour, true);
        svg_.text(x_ + kPad, y + kPad + 2 * kSmallSize + 8, kSmallSize, labels_.ordinaryEnding(kGoodEndingMotion),
                  "#444");
        svg_.text(x_ + kPad, y + kPad + 3 * kSmallSize + 16, kSmallSize, labels_.badEnding(), kLossColour);
        y += h + 10;
        // The album's story after a good ending, a box per page, with the player's name as the tools play it.
        const std::vector<std::string>& pages = ContentLibrary::instance().character(list_, partner_).epilogue;
        // Pages are numbered from 1 in the label, and each box starts where the previous one
        // ended.
        for (size_t p = 0; p < pages.size(); ++p)
            y = note("epilogue", "#fdf3f7", "#c06090", y, labels_.epilogueHead(p + 1, pages.size()), {pages[p]});
        return y;
    }

    MapLabels labels_;
    LabelLanguage language_;
    Svg& svg_;
    std::string_view list_;
    int partner_;
    const AffectionRule& rule_;
    float x_;
    const ScriptContent& script_;
    // Indexed by answer slot, not by display position.
    int effects_[3] = {};
    int best_ = 0;
    int firstBadEnd_ = -1;
};

}  // namespace

// Fonts are registered before the drawer measures anything, since wrapping and box heights depend
// on glyph widths. The page is one column and two margins wide, 760 + 48 = 808.
std::string routeMapSvg(std::string_view list, int partner, const AffectionRule& rule, LabelLanguage language) {
    fonts::registerFonts();
    Svg svg;
    ColumnDrawer drawer(svg, list, partner, rule, kMargin, language);
    const Anchors anchors = drawer.draw(kMargin);
    return svgDocument(svg, kColumnWidth + 2 * kMargin, anchors.bottom + kMargin);
}

// The arrow runs from the releasing partner's message after which the engine
// releases the lock (its replies, or its title for an immediate release) to
// the waiting partner's lock.
std::string listSheetSvg(std::string_view list, const AffectionRule& rule, LabelLanguage language) {
    fonts::registerFonts();
    Svg svg;
    // All columns are drawn before any arrow, because a lock may wait for a partner further right
    // whose message positions are not known until that column is done.
    Anchors anchors[ContentLibrary::kPartners];
    float bottom = 0;
    for (int i = 0; i < ContentLibrary::kPartners; ++i) {
        // Columns repeat every 760 + 140 = 900 from the margin: the first starts at 24, the second
        // at 924.
        ColumnDrawer drawer(svg, list, i, rule, kMargin + static_cast<float>(i) * (kColumnWidth + kColumnGap),
                            language);
        anchors[i] = drawer.draw(kMargin);
        bottom = std::max(bottom, anchors[i].bottom);
    }
    for (int i = 0; i < ContentLibrary::kPartners; ++i) {
        const ScriptContent& s = ContentLibrary::instance().script(list, i);
        // A lock whose question number matches no message was never drawn, so there is no box for
        // an arrow to reach.
        if (!s.lock || anchors[i].lockY < 0) continue;
        const int from = s.lock->unlockName;
        // The releasing partner must be a valid column with at least one message before its
        // positions can be indexed.
        if (from < 0 || from >= ContentLibrary::kPartners || anchors[from].questionTop.empty()) continue;
        const std::vector<float>& tops = anchors[from].questionTop;
        // Keeps the index within the messages drawn: with 20 messages, 25 becomes 19. An immediate
        // release passes through as -1.
        const int after = std::min(lockReleaseAfterQuestion(list, *s.lock), static_cast<int>(tops.size()) - 1);
        const float fromLeft = kMargin + static_cast<float>(from) * (kColumnWidth + kColumnGap);
        const float toLeft = kMargin + static_cast<float>(i) * (kColumnWidth + kColumnGap);
        const bool rightward = toLeft > fromLeft;
        // The arrow leaves from the side facing the waiting column. Going right it ends at the
        // lock box's left edge, which is indented by 40; going left it ends at the right edge,
        // which is flush with the column.
        const float x1 = rightward ? fromLeft + kColumnWidth : fromLeft;
        const float x2 = rightward ? toLeft + 40 : toLeft + kColumnWidth;
        // An immediate release has no message to start from, so the arrow starts at title height;
        // otherwise it starts 20 below the top of the message box.
        const float y1 = after < 0 ? kMargin + 20 : tops[static_cast<size_t>(after)] + 20, y2 = anchors[i].lockY + 20;
        // Both control points lie level with their ends, so the curve leaves and arrives
        // horizontally. From the first column to the second it runs from x 784 to 964, with
        // control points at 904 and 844.
        const float bend = rightward ? 120 : -120;
        svg.body += "<path class=\"lock-arrow\" data-from=\"" + std::to_string(from) + "\" data-after=\"" +
                    std::to_string(after) + "\" data-to=\"" + std::to_string(i) + "\" d=\"M" + svgNumber(x1) + "," +
                    svgNumber(y1) + " C" + svgNumber(x1 + bend) + "," + svgNumber(y1) + " " + svgNumber(x2 - bend) +
                    "," + svgNumber(y2) + " " + svgNumber(x2) + "," + svgNumber(y2) +
                    "\" fill=\"none\" stroke=\"#6a5acd\" stroke-width=\"3\" marker-end=\"url(#arrow)\"/>\n";
    }
    // There is one gap fewer than there are columns: three columns would need 48 + 2280 + 280 =
    // 2608.
    const float width =
        2 * kMargin + ContentLibrary::kPartners * kColumnWidth + (ContentLibrary::kPartners - 1) * kColumnGap;
    return svgDocument(svg, width, bottom + kMargin);
}
