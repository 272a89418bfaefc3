// An opened mail over the chat screen: its exchanges as partner and reply
// bubbles in a scroll view. The first time a mail is opened its rows pop in
// one a second while the view follows them, and only after the last one can
// the player scroll and close it. A measuring pass finds each row's bubble
// and the extra height its text adds; the building pass lays the mail out at
// that height.
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "screens/talk/talk_layer.h"
#include "screens/talk/talk_parts.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/click_blocker.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/vertical_list.h"
#include "ui/z_order.h"

namespace {

constexpr float kRowStep = 140;
constexpr float kExchangeHeight = 280;
constexpr float kFirstRowTop = 75;
// The height of the mail panel's rounded bottom corners.
constexpr float kPanelCornerInset = 26;
constexpr float kMailFontSize = 22;
// The reveal's calls on the chat screen, stopped when the mail closes.
constexpr int kRevealCallTag = 0x6d61696c;

void hideUntil(eng::Node* node, float seconds) {
    node->setOpacity(0);
    node->runAction(
        eng::Sequence::create(eng::FadeOut::create(0), eng::DelayTime::create(seconds), eng::FadeIn::create(0)));
}

eng::Label* mailText(const std::string& text, const std::string& boxPicture) {
    const eng::Size box = nodes::sprite(boxPicture)->getContentSize();
    eng::Label* label = nodes::label(text, fonts::kRegular, kMailFontSize, {box.width - 50, box.height - 20});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTextColor({0, 0, 0});
    label->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Center);
    return label;
}

int mailRows(messageManager& talk, int j) {
    const int exchanges = std::atoi(talk.getMData("Mailed", j).c_str());
    const int noLastReply = std::atoi(talk.getMData("Qend", j).c_str()) == 0 ? 1 : 0;
    return 2 * exchanges - noLastReply;
}

}  // namespace

// One row of a mail as the measuring pass finds it: its text, the bubble the
// text's line count asks for, and the rows' extra height before and after it.
struct TalkLayer::MailRow {
    eng::RefPtr<eng::Label> text;
    const char* bubble;
    int extraBefore;
    int extraAfter;
};

// Partner rows grow by 15 at four lines and by 30 from five; reply rows by 15 from four.
std::vector<TalkLayer::MailRow> TalkLayer::measureMail(int j) const {
    messageManager& talk = *conversation;
    std::vector<MailRow> rows;
    int extra = 0;
    int line = 0;
    const int count = mailRows(talk, j);
    for (int row = 0; row < count; ++row) {
        MailRow measured{nullptr, nullptr, extra, extra};
        if (row % 2 == 0) {
            eng::Label* text = mailText(talk.getMQ(line, j), "mail/frame_mail_3.png");
            const int lines = text->getStringNumLines();
            measured.bubble = "mail/frame_mail.png";
            if (lines == 4) {
                measured.bubble = "mail/frame_mail_2.png";
                extra += 15;
            } else if (lines >= 5) {
                measured.bubble = "mail/frame_mail_3.png";
                extra += 30;
            }
            measured.text = text;
            ++line;
        } else {
            eng::Label* text = mailText(talk.getMA(line - 1, j), "mail/frame_mail_re_2.png");
            measured.bubble = "mail/frame_mail_re.png";
            if (text->getStringNumLines() > 3) {
                measured.bubble = "mail/frame_mail_re_2.png";
                extra += 15;
            }
            measured.text = text;
        }
        measured.extraAfter = extra;
        rows.push_back(std::move(measured));
    }
    return rows;
}

void TalkLayer::mailBtnCallback(eng::Ref*, int j, bool rebuild) {
    messageManager& talk = *conversation;
    const std::vector<MailRow> rows = measureMail(j);
    const int extra = rows.empty() ? 0 : rows.back().extraAfter;
    auto unread = [&] {
        return !DataManager::getInstance()->loadData(keys::mailReaded(game->gender, characterNumber - 1, j), false,
                                                     true);
    };
    if (extra != mailExtraHeight) {
        // A layout at the old height would be replaced at once by one at the
        // measured height, after the mail is marked read; what it leaves
        // behind stays: an unread mail's queued calls and the cleared
        // messageShown. The new layout then shows every row at once.
        if (unread()) {
            messageShown = false;
            queueMailReveal(static_cast<int>(rows.size()));
        }
        talk.mailRead(j);
        saveNotificationPreview();
        mailExtraHeight = extra;
    }
    const bool reveal = unread();
    buildMail(j, rows, rebuild, reveal);
    if (reveal) {
        messageShown = false;
        queueMailReveal(static_cast<int>(rows.size()));
        // A mail without exchanges has no last row to wait for: it is readable at once.
        if (rows.empty()) readedMail();
    }
    talk.mailRead(j);
    saveNotificationPreview();
}

void TalkLayer::buildMail(int j, const std::vector<MailRow>& rows, bool rebuild, bool reveal) {
    messageManager& talk = *conversation;
    const eng::Vec2 centre = Game::SCREEN_CENTER;
    const bool female = playerIsFemale();
    const std::string icon = talk.getMData("Icon", j);

    if (rebuild) {
        mailLayer->removeAllChildren(true);
    } else {
        if (mailLayer) mailLayer->removeFromParent(true);
        mailLayer = eng::Node::create();
        chatFrame->addChild(mailLayer, zorder::kChatOverlay);
    }
    mailLayer->addChild(createClickBlocker("profile/bg_blackout.png"), zorder::kChatOverlay);

    eng::Sprite* frame = nodes::sprite("mail/prpfile_frame_01.png");
    const eng::Size frameSize = frame->getContentSize();
    frame->setPosition(centre + eng::Vec2{0, 100});
    mailLayer->addChild(frame, zorder::kChatOverlay);

    eng::Sprite* header =
        nodes::sprite(talk::format(female ? "mail/mail_header_M_%s.png" : "mail/mail_header_F_%s.png", icon));
    const eng::Size headerSize = header->getContentSize();
    header->setPosition(frame->getPosition() + eng::Vec2{0, frameSize.height / 2 - headerSize.height / 2});
    mailLayer->addChild(header, zorder::kChatOverlay);
    if (frameSize.width > 0) frame->setScaleX((headerSize.width - frameSize.width) / frameSize.width + 1);

    mailCloseButton = nodes::button("mail/mail_close.png", [this](eng::Ref* s) { closeBtnCallback(s, 1); });
    mailCloseButton->setPosition(header->getPosition() +
                                 eng::Vec2{headerSize.width / 2 - 30, headerSize.height / 2 - 30});
    mailCloseButton->setColor({0, 0, 0});
    mailLayer->addChild(mailCloseButton, zorder::kChatOverlay);

    const int exchanges = std::atoi(talk.getMData("Mailed", j).c_str());
    const bool noLastReply = std::atoi(talk.getMData("Qend", j).c_str()) == 0;
    // The list stops above the panel's rounded bottom, so that a bubble
    // scrolled down never spills over the corners.
    const float viewH = frameSize.height - headerSize.height - kPanelCornerInset;
    float contentH = static_cast<float>(exchanges) * kExchangeHeight + 2 * static_cast<float>(mailExtraHeight);
    if (noLastReply) contentH -= kRowStep;
    if (contentH < viewH) contentH = viewH;

    mailView = verticalList(mailLayer, {headerSize.width, viewH}, contentH,
                            {centre.x, frame->getPositionY() - frameSize.height / 2 + kPanelCornerInset},
                            zorder::kChatOverlayRows);
    if (reveal) {
        mailView->setTouchEnabled(false);
        mailCloseButton->setVisible(false);
    }

    for (size_t index = 0; index < rows.size(); ++index) {
        const MailRow& row = rows[index];
        const int r = static_cast<int>(index);
        const float y =
            contentH - kFirstRowTop - static_cast<float>(r) * kRowStep - static_cast<float>(row.extraBefore);
        const float lowered = static_cast<float>(row.extraAfter);
        eng::Label* text = row.text.get();
        std::array<eng::Node*, 3> parts{};
        if (r % 2 == 0) {
            SmartButton* sender =
                nodes::button(talk::format(female ? "mail/mail_icon_M_%s.png" : "mail/mail_icon_F_%s.png", icon),
                              [this](eng::Ref* s) { iconBtnCallback(s); });
            const float iconW = sender->getContentSize().width;
            sender->setPosition(iconW / 2 + 10, y - lowered);
            eng::Sprite* bubble = nodes::sprite(row.bubble);
            bubble->setPosition(sender->getPosition() +
                                eng::Vec2{iconW / 2 + 10 + bubble->getContentSize().width / 2, 0});
            text->setPosition(bubble->getPosition());
            parts = {sender, bubble, text};
        } else {
            eng::Sprite* bubble = nodes::sprite(row.bubble);
            const float bubbleW = bubble->getContentSize().width;
            bubble->setPosition(headerSize.width - 30 - bubbleW / 2, y - lowered);
            eng::Sprite* mark = nodes::sprite("mail/reply.png");
            mark->setPosition(bubble->getPosition() - eng::Vec2{bubbleW / 2 + 50, 0});
            text->setPosition(bubble->getPosition());
            parts = {bubble, mark, text};
        }
        for (eng::Node* part : parts) mailView->addChild(part, zorder::kChatOverlayRows);
        if (reveal)
            for (eng::Node* part : parts) hideUntil(part, static_cast<float>(r));
    }
}

void TalkLayer::queueMailReveal(int rows) {
    auto later = [this](float seconds, std::function<void()> call) {
        eng::Action* action = eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(call));
        action->setTag(kRevealCallTag);
        runAction(action);
    };
    for (int row = 0; row < rows; ++row) {
        const float seconds = static_cast<float>(row);
        if (row == rows - 1) later(seconds, [this] { readedMail(); });
        if (row >= 3) later(seconds, [this] { slipSView(); });
    }
}

void TalkLayer::readedMail() {
    if (!mailView) return;
    mailView->setTouchEnabled(true);
    mailCloseButton->setVisible(true);
}

void TalkLayer::slipSView() {
    if (!mailView) return;
    mailView->setInnerContainerPosition(mailView->getInnerContainerPosition() + eng::Vec2{0, kRowStep});
}

void TalkLayer::closeMail() {
    if (!mailLayer) return;
    while (getActionByTag(kRevealCallTag)) stopActionByTag(kRevealCallTag);
    mailLayer->removeAllChildren(true);
    mailView = nullptr;
    mailCloseButton = nullptr;
}
