// The map's words in both languages; see map_labels.h.
#include "tools/map_labels.h"

namespace {

// Only a count of exactly one takes the singular, so zero reads "0 messages". Both forms are
// passed whole because irregular or two-word nouns such as "story log" could not be built here.
std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// The partner part comes from partner(), so the title and the lock labels name a partner in the
// same form: index 7 in list "M" gives "list M · partner 7 " and the name.
std::string MapLabels::title(std::string_view list, int index, const std::string& name) const {
    return (en_ ? "list " : "名单 ") + std::string(list) + " · " + partner(index, name);
}

std::string MapLabels::counts(size_t messages, size_t mails, size_t stories, bool lock) const {
    // Only the English branch goes through plural(); Chinese nouns do not change with the number,
    // so n() and a fixed measure word are enough.
    if (en_)
        return plural(messages, "message", "messages") + " · " + plural(mails, "mail", "mails") + " · " +
               plural(stories, "story log", "story logs") + " · " + (lock ? "a lock" : "no lock");
    return n(messages) + " 条消息 · " + n(mails) + " 封邮件 · " + n(stories) + " 条剧情记录 · " +
           (lock ? "有锁" : "无锁");
}

std::string MapLabels::slotName(int slot) const {
    static const char* const kEnglish[3] = {"favourable", "unfavourable", "neutral"};
    static const char* const kChinese[3] = {"好感", "冷淡", "中立"};
    // A slot outside 0 to 2 falls back to entry 0, which keeps the lookup inside both arrays: slot
    // 3 reads "favourable". The two arrays must keep the same slot order.
    return (en_ ? kEnglish : kChinese)[slot < 0 || slot > 2 ? 0 : slot];
}

std::string MapLabels::lockHead() const { return en_ ? "lock: waits here" : "锁：在此等待"; }

std::string MapLabels::lockRelease(const std::string& who, int after, bool takesReply) const {
    const std::string q = "Q" + std::to_string(after);
    // This test has to come first: for a negative question the caller passes takesReply as false,
    // and the next branch would then print "Q-1".
    if (after < 0)
        return en_ ? "released at once, whatever " + who + " has reached" : "立即解锁，无论" + who + "进行到哪里";
    if (!takesReply)
        return en_ ? "released as soon as " + who + " sends " + q + " (it takes no reply)"
                   : who + " 发出 " + q + " 时即解锁（该消息无需回复）";
    return en_ ? "released right after " + who + " answers " + q : "玩家回复" + who + "的 " + q + " 后立即解锁";
}

// The suffix appears only when the sender has the last word; a mail that ends with the player's
// reply is the plain case and gets none.
std::string MapLabels::mailHead(const std::string& sender, size_t exchanges, bool endsWithReply) const {
    if (en_)
        return "mail from " + sender + " · " + plural(exchanges, "exchange", "exchanges") +
               (endsWithReply ? "" : " · ends with the sender's line");
    return "来自" + sender + "的邮件 · " + n(exchanges) + " 轮往来" + (endsWithReply ? "" : " · 以对方的话结束");
}

std::string MapLabels::senderLine(const std::string& sender, const std::string& line) const {
    return sender + (en_ ? ": " : "：") + line;
}

std::string MapLabels::playerLine(const std::string& reply) const { return (en_ ? "you: " : "你：") + reply; }

std::string MapLabels::storyHead(int detail) const {
    return en_ ? "story log (layout " + std::to_string(detail) + ")"
               : "剧情记录（版式 " + std::to_string(detail) + "）";
}

std::string MapLabels::routeEnds() const {
    return en_ ? "the route ends here: its replies are never sent" : "路线在此结束：这些回复不会发出";
}

std::string MapLabels::noReply() const {
    return en_ ? "no reply: the next message follows at once" : "无需回复：下一条消息随即到来";
}

std::string MapLabels::affection() const { return en_ ? "affection" : "好感度"; }
std::string MapLabels::canEndHere() const { return en_ ? "can end here" : "可能在此结束"; }
std::string MapLabels::fromHereOn() const { return en_ ? "and from here on" : "此后每条皆可"; }

// The threshold itself counts as good here and ordinaryEnding says "below" the same number, so the
// two lines leave no gap: with 70, a final 70 is good and 69 ordinary.
std::string MapLabels::goodEnding(int motion, bool reachable) const {
    if (en_)
        return "good ending: affection " + std::to_string(motion) + " or more at the last message" +
               (reachable ? " (reachable)" : " (NOT reachable)");
    return "好结局：最后一条消息时好感度 " + std::to_string(motion) + " 或以上" +
           (reachable ? "（可达成）" : "（无法达成）");
}

std::string MapLabels::ordinaryEnding(int motion) const {
    return en_ ? "ordinary ending: below " + std::to_string(motion) + " at the last message"
               : "普通结局：最后一条消息时好感度低于 " + std::to_string(motion);
}

std::string MapLabels::badEnding() const {
    return en_ ? "bad ending: affection falls to 0 after any reply" : "坏结局：任何一次回复后好感度降到 0";
}

// page is printed as given, so the caller counts from 1.
std::string MapLabels::epilogueHead(size_t page, size_t pages) const {
    return en_ ? "epilogue after the good ending · page " + n(page) + " of " + n(pages)
               : "好结局后的尾声 · 第 " + n(page) + " 页，共 " + n(pages) + " 页";
}

std::string MapLabels::partner(int index, const std::string& name) const {
    return (en_ ? "partner " : "角色 ") + std::to_string(index) + " " + name;
}
