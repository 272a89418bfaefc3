// Answering in the chat: the footer's message button opens a panel with the
// current question's three choices; a choice goes to the conversation, the
// gauge shows the change with a heart, the transcript is rebuilt beside it
// and the panel closes. The transcript view shrinks while the panel is open.
// On the desktop Space or Return opens the panel, the digits 1-3 pick the
// choice at that position and Escape closes it.
#include <algorithm>
#include <cstdint>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/actions/animate.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "screens/talk/talk_layer.h"
#include "screens/talk/talk_parts.h"
#include "ui/fonts.h"
#include "ui/hub_bands.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

constexpr float kPanelOpenViewY = 440;
constexpr float kPanelOpenViewCut = 590;
constexpr float kPanelClosedViewY = hub_bands::kFooter;
constexpr float kAfterReplyViewY = 235;
// Header, gauge half and footer band the closed view leaves free.
constexpr float kClosedViewCut = hub_bands::kHeader + 58 + hub_bands::kFooter;
// On the first question the panel would cover the only message: move it up into view.
constexpr float kFirstQuestionLift = 262;
// Offsets from the top of the stack, not from the choice above: 8 separates the first two choices,
// 14 - 8 = 6 the last two.
constexpr float kChoiceGaps[3] = {0, 8, 14};
constexpr float kHeartFrameSeconds = 0.35f;
constexpr float kHeartFadeSeconds = 0.5f;
constexpr uint8_t kHeartOpacity = 200;

}  // namespace

void TalkLayer::placeTranscript(float height, float y) {
    transcript->setContentSize({Game::SCREEN_SIZE.x, height});
    transcript->setPosition(Game::SCREEN_CENTER.x, y);
}

// Once the conversation has ended every value is ignored, closing included. Opening disables the
// message button, and both ways of removing the panel enable it again; without that a second
// opening would overwrite choicePanel and leave the first panel on screen.
void TalkLayer::massageBtnCallback(eng::Ref*, int value) {
    messageManager& talk = *conversation;
    if (talk.isEnd) return;
    // Read before placeTranscript resizes the view, so that opening and closing can put the scroll
    // position back afterwards.
    eng::Vec2 kept = transcript->getInnerContainerPosition();
    const float screenH = Game::SCREEN_SIZE.y;

    if (value == 0) {
        if (!choicePanel) return;
        choicePanel->removeAllChildren(true);
        choicePanel->removeFromParent(true);
        choicePanel = nullptr;
        messageButton->setEnabled(true);
        placeTranscript(screenH - kClosedViewCut, kPanelClosedViewY);
        // Limits the kept offset to one content height: with content 1000 high, -1200 becomes
        // -1000.
        kept.y = std::max(kept.y, -transcript->getInnerContainerSize().height);
        // Undoes the lift that opening applied on the first question.
        if (talk.questionNumber < 1) kept.y = 0;
        transcript->setInnerContainerPosition(kept);
    } else if (value == 1) {
        // The last question can't be answered here: with a questionCount of 10 the panel opens for
        // questions 0 to 8.
        if (!talk.messageReady() || talk.isAnswered || talk.questionNumber >= talk.questionCount - 1) return;
        messageButton->setEnabled(false);
        setuptalkchooseNode();
        placeTranscript(screenH - kPanelOpenViewCut, kPanelOpenViewY);
        if (talk.questionNumber < 1) kept.y -= kFirstQuestionLift;
        transcript->setInnerContainerPosition(kept);
    } else {
        // Re-arms the one-shot latches, so that what follows this reply can rebuild the transcript
        // again.
        mailShown = logShown = messageShown = false;
        // Values 2-4 become positions 0-2, the same index setuptalkchooseNode passes to getA; the
        // sign of the result picks the heart.
        processReply(talk.playerAnswer(value - 2));
        showMotion();
        if (choicePanel) {
            choicePanel->removeAllChildren(true);
            choicePanel->removeFromParent(true);
            choicePanel = nullptr;
        }
        messageButton->setEnabled(true);
        placeTranscript(screenH - kClosedViewCut, kAfterReplyViewY);
        scrollTranscriptToBottom();
        saveNotificationPreview();
        talk.checkNotiMail(0);
        talkListDirty = true;
        readShown = false;
    }
}

bool TalkLayer::replyPossible() const {
    const messageManager& talk = *conversation;
    return !talk.isEnd && talk.messageReady() && !talk.isAnswered && talk.questionNumber < talk.questionCount - 1 &&
           !choicePanel && messageButton->isEnabled() && !isOnScreen(mailCloseButton);
}

void TalkLayer::setuptalkchooseNode() {
    const eng::Vec2 centre = Game::SCREEN_CENTER;
    choicePanel = eng::Node::create();
    chatFrame->addChild(choicePanel, zorder::kChatPanel);

    // Escape closes the panel before it would close the chat.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, eng::Event* event) {
        if (keyCode != eng::KeyCode::Escape) return;
        event->stopPropagation();
        massageBtnCallback(nullptr, 0);
    };
    eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, choicePanel);

    SmartButton* backdrop = nodes::button("TL/TL_massage_footer.png", [this](eng::Ref* s) { coverBtnCallback(s); });
    const float panelH = backdrop->getContentSize().height;
    backdrop->setPosition(centre.x, panelH / 2);
    choicePanel->addChild(backdrop, zorder::kChatPanel);

    for (int i = 0; i < 3; ++i) {
        SmartButton* choice = nodes::button("TL/TL_massage_ques.jpg", "TL/TL_massage_anser.jpg",
                                            [this, i](eng::Ref* s) { massageBtnCallback(s, i + 2); });
        const eng::Size choiceSize = choice->getContentSize();
        const float dy = panelH / 2 - 11 - kChoiceGaps[i] - choiceSize.height * (static_cast<float>(i) + 0.5f);
        choice->setPosition(backdrop->getPosition() + eng::Vec2{0, dy});
        choicePanel->addChild(choice, zorder::kChatPanel);
        // The digit of the position taps the choice there, as a finger would.
        pressOnKey(choicePanel, eng::KeyCode::digit(i + 1), [choice] { return choice; });

        eng::Label* text = nodes::label(conversation->getA(i), fonts::kRegular, 20, {choiceSize.width - 50, 70});
        text->setTextColor({0, 0, 0});
        text->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Center);
        text->setAnchorPoint({0, 0.5f});
        text->setPosition(choice->getPositionX() - choiceSize.width / 2 + 30, choice->getPositionY());
        choicePanel->addChild(text, zorder::kChatPanel);
    }
}

// A negative kind is a falling heart; zero counts as rising. heartEffect is set before the rebuild
// so that the new layout can use it.
void TalkLayer::processReply(int kind) {
    showHeartBeat(kind >= 0);
    heartEffect = kind < 0 ? 1 : 2;
    setupScrollView(true);
}

void TalkLayer::showHeartBeat(bool rising) {
    eng::Sprite* heart = nodes::sprite("TL/tl_hart_frame.png");
    heart->setPosition(heartFrame->getPosition());
    heart->setOpacity(kHeartOpacity);
    // Added to chatFrame, not to the transcript that processReply rebuilds right afterwards.
    chatFrame->addChild(heart, zorder::kChatOverlay);
    const char* pattern = rising ? "TL/tl_hart_P_%d.png" : "TL/tl_hart_M_%d.png";
    auto* beat = eng::Animate::create(eng::Animation::create(
        {talk::format(pattern, 1), talk::format(pattern, 2), talk::format(pattern, 3)}, kHeartFrameSeconds));
    beat->setRestoreOriginalFrame(true);
    // Runs 3 x 0.35 + 0.5 = 1.55 seconds, then the heart removes itself, so no pointer to it is
    // kept.
    heart->runAction(eng::Sequence::create(beat, eng::FadeOut::create(kHeartFadeSeconds), eng::RemoveSelf::create()));
}
