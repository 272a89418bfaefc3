// The words the route map, the sheet and the play-through draw around the
// content: in the content's language (Chinese) by default, in English behind
// `--lang en`. Numbers and names are passed in; plurals are the label's.
//
//   MapLabels labels(LabelLanguage::Chinese);
//   svg.text(x, y, 15, labels.counts(20, 2, 1, true));   // "20 条消息 · 2 封邮件 · 1 条剧情记录 · 有锁"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class LabelLanguage { Chinese, English };

class MapLabels {
public:
    explicit MapLabels(LabelLanguage language) : en_(language == LabelLanguage::English) {}

    std::string title(std::string_view list, int partner, const std::string& name) const;
    std::string counts(size_t messages, size_t mails, size_t stories, bool lock) const;
    std::string slotName(int slot) const;  // 0 favourable, 1 unfavourable, 2 neutral
    std::string lockHead() const;
    // after < 0: released at once; takesReply: whether question `after` is answered.
    std::string lockRelease(const std::string& partner, int after, bool takesReply) const;
    std::string mailHead(const std::string& sender, size_t exchanges, bool endsWithReply) const;
    std::string senderLine(const std::string& sender, const std::string& line) const;
    std::string playerLine(const std::string& reply) const;
    std::string storyHead(int detail) const;
    std::string routeEnds() const;
    std::string noReply() const;
    std::string affection() const;
    std::string canEndHere() const;
    std::string fromHereOn() const;
    std::string goodEnding(int motion, bool reachable) const;
    std::string ordinaryEnding(int motion) const;
    std::string badEnding() const;
    std::string epilogueHead(size_t page, size_t pages) const;
    // "partner 7 周 一朵" / "角色 7 周 一朵"
    std::string partner(int index, const std::string& name) const;

private:
    static std::string n(size_t v) { return std::to_string(v); }
    bool en_;
};
