// Drawing the route map; see map_svg.h. The layout is a fixed-width column per
// partner; every text is measured glyph by glyph with the fonts the game's
// labels use (ui/fonts.h), so the cut lines fit when rsvg-convert draws them with the same
// faces.
#include "tools/map_svg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "conversation/content_library.h"
#include "engine/base/utf8.h"
#include "engine/widgets/font_library.h"
#include "ui/fonts.h"
#include "tools/conversation_sim.h"

namespace {

constexpr float kColumnWidth = 760;
constexpr float kColumnGap = 140;
constexpr float kMargin = 24;
constexpr float kPad = 12;
constexpr float kRangeWidth = 130;  // the affection column at the right of each message
constexpr float kTitleSize = 26, kTextSize = 18, kSmallSize = 15;

float textWidth(std::string_view text, float size, bool bold) {
    eng::Font* font = eng::FontLibrary::instance().font(bold ? fonts::kBold : fonts::kRegular, size);
    if (!font) return static_cast<float>(eng::utf8::length(text)) * size;
    float width = 0;
    for (char32_t c : eng::utf8::decode(text)) width += font->glyph(c).advance;
    return width;
}

// The first line of a text, cut with an ellipsis to fit the width.
std::string fitted(std::string_view text, float size, float width, bool bold = false) {
    std::string_view firstLine = text.substr(0, text.find('\n'));
    const bool more = firstLine.size() < text.size();
    if (!more && textWidth(firstLine, size, bold) <= width) return std::string(firstLine);
    const float room = width - textWidth("…", size, bold);
    std::string out;
    float used = 0;
    for (char32_t c : eng::utf8::decode(firstLine)) {
        const std::string glyph = eng::utf8::encode(c);
        const float w = textWidth(glyph, size, bold);
        if (used + w > room) break;
        used += w;
        out += glyph;
    }
    return out + "…";
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string signedNumber(int v) { return v > 0 ? "+" + std::to_string(v) : v < 0 ? "−" + std::to_string(-v) : "±0"; }

struct Svg {
    std::string body;

    void rect(const char* cls, float x, float y, float w, float h, const char* fill, const char* stroke,
              const std::string& id = "") {
        body += "<rect class=\"" + std::string(cls) + "\"" + (id.empty() ? "" : " id=\"" + id + "\"") + " x=\"" +
                number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" + number(h) +
                "\" rx=\"8\" fill=\"" + fill + "\" stroke=\"" + stroke + "\"/>\n";
    }
    void text(float x, float y, float size, const std::string& content, const char* fill = "#222", bool bold = false,
              const char* anchor = "start") {
        body += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) + "\" fill=\"" +
                fill + "\"" + (bold ? " font-weight=\"bold\"" : "") +
                (std::string_view(anchor) == "start" ? "" : " text-anchor=\"" + std::string(anchor) + "\"") + ">" +
                escaped(content) + "</text>\n";
    }
};

const char* effectColour(int effect, int best) {
    return effect < 0 ? kLossColour : effect >= best ? kGainColour : kSmallGainColour;
}
const char* effectClass(int effect, int best) {
    return effect < 0 ? "reply effect-minus" : effect >= best ? "reply effect-plus" : "reply effect-neutral";
}

// Where the sheet's lock arrows start and end.
struct Anchors {
    std::vector<float> questionTop;  // y of each message box
    float lockY = -1;                // y of the lock box
    float bottom = 0;
};

class ColumnDrawer {
public:
    ColumnDrawer(Svg& svg, std::string_view list, int partner, const AffectionRule& rule, float x)
        : svg_(svg),
          list_(list),
          partner_(partner),
          rule_(rule),
          x_(x),
          script_(ContentLibrary::instance().script(list, partner)) {
        for (int slot = 0; slot < 3; ++slot) effects_[slot] = replyEffect(rule, slot);
        best_ = *std::max_element(effects_, effects_ + 3);
    }

    Anchors draw(float y) {
        const ContentLibrary& lib = ContentLibrary::instance();
        const std::string name = lib.character(list_, partner_).fullName;
        svg_.text(x_, y + kTitleSize, kTitleSize,
                  "list " + std::string(list_) + " · partner " + std::to_string(partner_) + " · " + name, "#222", true);
        y += kTitleSize + 14;
        svg_.text(x_, y + kSmallSize, kSmallSize,
                  std::to_string(script_.questions.size()) + " messages · " + std::to_string(script_.mails.size()) +
                      " mails · " + std::to_string(script_.stories.size()) + " story logs · " +
                      (script_.lock ? "a lock" : "no lock"),
                  "#555");
        y += kSmallSize + 10;
        legend(y);
        y += kSmallSize + 20;

        const std::vector<AffectionRange> ranges = affectionRanges(script_, rule_);
        Anchors anchors;
        for (int q = 0; q < static_cast<int>(script_.questions.size()); ++q) {
            y = before(q, y, anchors);
            anchors.questionTop.push_back(y);
            y = question(q, ranges[q], y);
        }
        y = endings(ranges.empty() ? AffectionRange{} : ranges.back(), y);
        anchors.bottom = y;
        return anchors;
    }

private:
    float innerWidth() const { return kColumnWidth - kRangeWidth - 2 * kPad; }

    void legend(float y) {
        float x = x_;
        const char* names[3] = {"favourable", "unfavourable", "neutral"};
        for (int slot : {0, 2, 1}) {
            const std::string label = signedNumber(effects_[slot]) + " " + names[slot];
            svg_.text(x, y + kSmallSize, kSmallSize, label, effectColour(effects_[slot], best_), true);
            x += textWidth(label, kSmallSize, true) + 24;
        }
    }

    // A lock, mails and story logs come before the message they belong to, in
    // the order the conversation delivers them: a story log of detail 3
    // before the mail, others after it.
    float before(int q, float y, Anchors& anchors) {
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

    float note(const char* cls, const char* fill, const char* stroke, float y, const std::string& head,
               const std::string& detail) {
        const float h = kPad * 2 + kSmallSize * 2 + 8;
        svg_.rect(cls, x_ + 40, y, kColumnWidth - 40, h, fill, stroke);
        svg_.text(x_ + 40 + kPad, y + kPad + kSmallSize, kSmallSize, head, "#222", true);
        svg_.text(x_ + 40 + kPad, y + kPad + 2 * kSmallSize + 6, kSmallSize,
                  fitted(detail, kSmallSize, kColumnWidth - 40 - 2 * kPad), "#444");
        return y + h + 10;
    }

    float lock(float y) {
        const LockContent& l = *script_.lock;
        return note("lock", "#eeeef8", "#6a5acd", y, "lock: waits here", lockReleaseLabel(list_, l));
    }

    float mail(const MailContent& m, float y) {
        const std::string sender = ContentLibrary::instance().mailSenderName(list_, m);
        const std::string first = m.exchanges.empty() ? "" : m.exchanges.front().line;
        return note("mail", "#fff6e0", "#d9a640", y,
                    "mail from " + sender + " · " + std::to_string(m.exchanges.size()) + " exchanges" +
                        (m.endsWithReply ? "" : " · ends with the sender's line"),
                    first);
    }

    float story(const StoryContent& s, float y) {
        return note("story", "#f0f0f0", "#999", y, "story log (layout " + std::to_string(s.detail) + ")", s.text);
    }

    float question(int q, const AffectionRange& range, float y) {
        const QuestionContent& content = script_.questions[q];
        const bool replies = takesReplies(script_, q);
        const float lineH = kTextSize + 12;
        const float h = kPad * 2 + lineH * (replies ? 4 : 2);
        svg_.rect(replies ? "question" : "question no-answer", x_, y, kColumnWidth, h, "#ffffff", "#888");
        const float textX = x_ + kPad;
        const std::string label = "Q" + std::to_string(q);
        svg_.text(textX, y + kPad + kTextSize, kTextSize, label, "#666", true);
        const float labelW = 54;
        svg_.text(textX + labelW, y + kPad + kTextSize, kTextSize,
                  fitted(content.text, kTextSize, innerWidth() - labelW));
        float rowY = y + kPad + lineH;
        if (!replies) {
            svg_.text(textX + labelW, rowY + kTextSize, kSmallSize, "no reply: the next message follows at once",
                      "#777");
        } else {
            for (int slot : {0, 2, 1}) {
                const int effect = effects_[slot];
                const std::string tag = signedNumber(effect);
                svg_.rect(effectClass(effect, best_), textX + labelW, rowY + 3, 50, kTextSize + 6,
                          effectColour(effect, best_), "none");
                svg_.text(textX + labelW + 25, rowY + kTextSize + 1, kSmallSize, tag, "#fff", true, "middle");
                const std::string reply = slot < static_cast<int>(content.answers.size()) ? content.answers[slot] : "";
                svg_.text(textX + labelW + 62, rowY + kTextSize + 1, kTextSize,
                          fitted(reply, kTextSize, innerWidth() - labelW - 62));
                rowY += lineH;
            }
        }
        rangeColumn(range, y, h);
        return y + h + 10;
    }

    void rangeColumn(const AffectionRange& range, float y, float h) {
        const float x = x_ + kColumnWidth - kRangeWidth;
        svg_.body += "<line x1=\"" + number(x) + "\" y1=\"" + number(y + 6) + "\" x2=\"" + number(x) + "\" y2=\"" +
                     number(y + h - 6) + "\" stroke=\"#ddd\"/>\n";
        const std::string span = range.low == range.high ? std::to_string(range.low)
                                                         : std::to_string(range.low) + "–" + std::to_string(range.high);
        svg_.body += "<g class=\"range\">\n";
        svg_.text(x + kRangeWidth / 2, y + kPad + kSmallSize, kSmallSize, "affection", "#777", false, "middle");
        svg_.text(x + kRangeWidth / 2, y + kPad + kSmallSize + kTextSize + 8, kTextSize + 4, span, "#222", true,
                  "middle");
        if (range.canEndBadly)
            svg_.text(x + kRangeWidth / 2, y + kPad + 2 * kSmallSize + kTextSize + 22, kSmallSize, "can end here",
                      kLossColour, false, "middle");
        svg_.body += "</g>\n";
    }

    float endings(const AffectionRange& last, float y) {
        const float h = kPad * 2 + kSmallSize * 3 + 16;
        svg_.rect("ending", x_, y, kColumnWidth, h, "#f6fbf6", "#2e8b57");
        const std::string good = "good ending: affection " + std::to_string(kGoodEndingMotion) +
                                 " or more at the last message" +
                                 (last.high >= kGoodEndingMotion ? " (reachable)" : " (NOT reachable)");
        svg_.text(x_ + kPad, y + kPad + kSmallSize, kSmallSize, good, kGainColour, true);
        svg_.text(x_ + kPad, y + kPad + 2 * kSmallSize + 8, kSmallSize,
                  "ordinary ending: below " + std::to_string(kGoodEndingMotion) + " at the last message", "#444");
        svg_.text(x_ + kPad, y + kPad + 3 * kSmallSize + 16, kSmallSize,
                  "bad ending: affection falls to 0 after any reply", kLossColour);
        return y + h + 10;
    }

    Svg& svg_;
    std::string_view list_;
    int partner_;
    const AffectionRule& rule_;
    float x_;
    const ScriptContent& script_;
    int effects_[3] = {};
    int best_ = 0;
};

std::string document(const Svg& svg, float width, float height) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
           number(height) + "\" font-family=\"" + fonts::kFaceFamily + "\">\n" +
           "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"8\" "
           "markerHeight=\"8\" orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#6a5acd\"/>"
           "</marker></defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n" +
           svg.body + "</svg>\n";
}

}  // namespace

std::string routeMapSvg(std::string_view list, int partner, const AffectionRule& rule) {
    fonts::registerFonts();
    Svg svg;
    ColumnDrawer drawer(svg, list, partner, rule, kMargin);
    const Anchors anchors = drawer.draw(kMargin);
    return document(svg, kColumnWidth + 2 * kMargin, anchors.bottom + kMargin);
}

// The arrow runs from the releasing partner's message after which the engine
// releases the lock (its replies, or its title for an immediate release) to
// the waiting partner's lock.
std::string listSheetSvg(std::string_view list, const AffectionRule& rule) {
    fonts::registerFonts();
    Svg svg;
    Anchors anchors[ContentLibrary::kPartners];
    float bottom = 0;
    for (int i = 0; i < ContentLibrary::kPartners; ++i) {
        ColumnDrawer drawer(svg, list, i, rule, kMargin + i * (kColumnWidth + kColumnGap));
        anchors[i] = drawer.draw(kMargin);
        bottom = std::max(bottom, anchors[i].bottom);
    }
    for (int i = 0; i < ContentLibrary::kPartners; ++i) {
        const ScriptContent& s = ContentLibrary::instance().script(list, i);
        if (!s.lock || anchors[i].lockY < 0) continue;
        const int from = s.lock->unlockName;
        if (from < 0 || from >= ContentLibrary::kPartners || anchors[from].questionTop.empty()) continue;
        const std::vector<float>& tops = anchors[from].questionTop;
        const int after = std::min(lockReleaseAfterQuestion(list, *s.lock), static_cast<int>(tops.size()) - 1);
        const float fromLeft = kMargin + from * (kColumnWidth + kColumnGap);
        const float toLeft = kMargin + i * (kColumnWidth + kColumnGap);
        const bool rightward = toLeft > fromLeft;
        const float x1 = rightward ? fromLeft + kColumnWidth : fromLeft;
        const float x2 = rightward ? toLeft + 40 : toLeft + kColumnWidth;
        const float y1 = after < 0 ? kMargin + 20 : tops[after] + 20, y2 = anchors[i].lockY + 20;
        const float bend = rightward ? 120 : -120;
        svg.body += "<path class=\"lock-arrow\" data-from=\"" + std::to_string(from) + "\" data-after=\"" +
                    std::to_string(after) + "\" data-to=\"" + std::to_string(i) + "\" d=\"M" + number(x1) + "," + number(y1) + " C" + number(x1 + bend) + "," +
                    number(y1) + " " + number(x2 - bend) + "," + number(y2) + " " + number(x2) + "," + number(y2) +
                    "\" fill=\"none\" stroke=\"#6a5acd\" stroke-width=\"3\" marker-end=\"url(#arrow)\"/>\n";
    }
    const float width =
        2 * kMargin + ContentLibrary::kPartners * kColumnWidth + (ContentLibrary::kPartners - 1) * kColumnGap;
    return document(svg, width, bottom + kMargin);
}
