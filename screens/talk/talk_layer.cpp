// The chat screen's frame: construction, header, footer, wallpaper and gauge,
// the per-frame polling of the conversation, the swipe and closing. The
// transcript, the replies and the mail live in their own files.
#include "screens/talk/talk_layer.h"

#include <cstdlib>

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
#include "engine/widgets/progress_timer.h"
#include "engine/widgets/scroll_view.h"
#include "platform/common_function.h"
#include "screens/talk/talk_parts.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/fonts.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

// Both slide times go to slideOut: the back button leaves in 0.15 s, a released swipe in 0.3 s.
// The x limits are compared with this layer's own position, not the finger's.
constexpr float kCloseSeconds = 0.15f;
constexpr float kSwipeCloseSeconds = 0.3f;
constexpr float kSwipeReturnSeconds = 0.1f;
constexpr float kSwipeCloseX = 80;
constexpr float kSwipeBackMinX = 10;
constexpr const char* kTypingText = "正在输入…";

}  // namespace

TalkLayer* TalkLayer::create() { return eng::makeAutoreleased<TalkLayer>(); }

bool TalkLayer::playerIsFemale() const { return game && game->gender == "F"; }

// The conversation must be stored before setuptalkNode, which reads its motion for the gauge. The
// one-shot latches are cleared first too, so myUpdate can compare them with the conversation from
// its first call.
void TalkLayer::init(int n, const std::string& name, messageManager* talk) {
    setName("TalkLayer");
    game = Game::getInstance();
    characterNumber = n;
    partnerName = name;
    conversation = talk;
    finished = false;
    conversation->Readed(true);
    talkListDirty = false;
    extraHeight = laidOutExtraHeight = mailExtraHeight = 0;
    endShown = mailShown = readShown = logShown = swipeEnabled = videoPending = false;
    heartEffect = 0;

    // This ends by building the transcript view, so it must come before the scroll below and
    // before the listener is attached to that view.
    setuptalkNode();
    scrollTranscriptToBottom();
    // An ending that is already there is latched now; otherwise the first myUpdate would take it
    // for a new one and rebuild again.
    if (conversation->isEnd) endShown = true;
    rebuildAndScroll();

    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so a drag watched here for the swipe can still reach the scroll
    // view and the buttons.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, transcript);

    saveNotificationPreview();
}

// Builds the frame from the top down, because later parts take their places from earlier ones: the
// name hangs on the header, the typing line on the name, the label and both hearts on the gauge
// frame. The transcript comes last.
void TalkLayer::setuptalkNode() {
    const eng::Vec2 size = Game::SCREEN_SIZE;
    const eng::Vec2 centre = Game::SCREEN_CENTER;
    const float statusBar = CommonFunction::getInstance()->getStatusBar();

    chatFrame = eng::Node::create();
    addChild(chatFrame, zorder::kChatFrame);

    // Unlike the rest of the screen this picture asks for "M" itself: a code
    // that is neither "F" nor "M" gets the male partners' wallpaper.
    const bool playerIsMale = game && game->gender == "M";
    // The letter in the file name is the partner's, the opposite of the player's: an "M" player
    // with character 3 gets profile_tl_bg_F_03.png.
    const std::string wallpaper = talk::format(
        playerIsMale ? "TL/TL_wallimages/profile_tl_bg_F_%02d.png" : "TL/TL_wallimages/profile_tl_bg_M_%02d.png",
        characterNumber);
    // The wallpaper is itself a button: a tap beside the other controls sends value 0, which
    // closes the reply panel.
    SmartButton* wall = nodes::button(wallpaper, [this](eng::Ref* s) { massageBtnCallback(s, 0); });
    wall->setPosition(centre);
    chatFrame->addChild(wall, zorder::kChatWallpaper);

    eng::Sprite* statusBackdrop = nodes::sprite("home/header_bg.png");
    const float headerH = statusBackdrop->getContentSize().height;
    // The strip is stretched to twice the status bar and centred one bar height below the top, so
    // it reaches the screen's edge. With a bar of 20 and a picture 100 high the scale is 0.4,
    // giving 40. A picture of no height is left unscaled, as the division would fail.
    if (headerH > 0) statusBackdrop->setScaleY(2 * statusBar / headerH);
    statusBackdrop->setPosition(centre.x, size.y - statusBar);
    chatFrame->addChild(statusBackdrop, zorder::kChatPanel);

    eng::Sprite* header = nodes::sprite("home/header_bg.png");
    // The header's top edge meets the bottom of the status bar, so its lower half overlaps the
    // stretched strip above.
    header->setPosition(centre.x, size.y - headerH / 2 - statusBar);
    chatFrame->addChild(header, zorder::kChatPanel);

    SmartButton* back = nodes::button("talk/btn_back.png", [this](eng::Ref* s) { closeBtnCallback(s, 0); });
    back->setPosition(40, header->getPositionY());
    chatFrame->addChild(back, zorder::kChatPanel);
    // The back key does nothing in a chat; the desktop's Escape closes the open mail, or else the chat.
    pressOnKey(this, eng::KeyCode::Escape,
               [this, back]() -> eng::Node* { return isOnScreen(mailCloseButton) ? mailCloseButton : back; });
    // Space and Return press the message button while it would open the reply panel.
    for (int key : {eng::KeyCode::Space, eng::KeyCode::Enter})
        pressOnKey(this, key, [this]() -> eng::Node* { return replyPossible() ? messageButton : nullptr; });

    eng::Label* name = nodes::label(partnerName, fonts::kBold, 25);
    name->setAnchorPoint({0.5f, 0.5f});
    name->setPosition(header->getPosition() - eng::Vec2{0, 8});
    chatFrame->addChild(name, zorder::kChatPanel);

    // Built once and kept hidden; myUpdate only switches its visibility, so no rebuild is needed
    // when the partner starts or stops typing.
    typingLabel = nodes::label(kTypingText, fonts::kRegular, 16);
    typingLabel->setAnchorPoint({0.5f, 0.5f});
    typingLabel->setPosition(name->getPosition() - eng::Vec2{0, 24});
    typingLabel->setVisible(false);
    chatFrame->addChild(typingLabel, zorder::kChatPanel);

    eng::Sprite* footer = nodes::sprite("footer/footer_bg.png");
    footer->setPosition(centre.x, footer->getContentSize().height / 2);
    chatFrame->addChild(footer, zorder::kChatPanel);

    messageButton = nodes::button("TL/TL_massage_off.png", "TL/TL_massage_on.png",
                                  [this](eng::Ref* s) { massageBtnCallback(s, 1); });
    messageButton->setPosition(footer->getPosition() + eng::Vec2{-2, 45});
    chatFrame->addChild(messageButton, zorder::kChatPanel);

    heartFrame = nodes::sprite("TL/tl_hart_frame.png");
    // The y value is the header's bottom edge, so the gauge hangs half over it; its right side
    // stays 50 from the screen's edge.
    heartFrame->setPosition(size.x - 50 - heartFrame->getContentSize().width / 2, header->getPositionY() - headerH / 2);
    chatFrame->addChild(heartFrame, zorder::kChatPanel);

    heartBar = eng::ProgressTimer::create(nodes::sprite("TL/tl_hart_max.png"));
    heartBar->setType(eng::ProgressTimer::Type::Bar);
    // A midpoint at the bottom with change only in y makes the bar fill upwards at full width. It
    // stays at 0 until the first myUpdate sets the percentage.
    heartBar->setMidpoint({0, 0});
    heartBar->setBarChangeRate({0, 1});
    heartBar->setPercentage(0);
    heartBar->setPosition(heartFrame->getPosition());
    chatFrame->addChild(heartBar, zorder::kChatOverlay);

    heartLabel = nodes::label(talk::motionText(conversation->motion), fonts::kRegular, 25);
    heartLabel->setAnchorPoint({0.5f, 0.5f});
    heartLabel->setPosition(heartFrame->getPosition());
    chatFrame->addChild(heartLabel, zorder::kChatOverlay);
    // The gauge shows the sad picture from the first frame when the chat opens at low affection.
    showMotion();

    endHeart = nodes::sprite("TL/tl_hart_frame.png");
    endHeart->setVisible(false);
    endHeart->setPosition(heartFrame->getPosition());
    // Three pictures at 0.1 s each make one beat of 0.3 s, repeated for as long as the node lives,
    // even while it is hidden.
    auto* beat = eng::Animate::create(
        eng::Animation::create({"TL/tl_hart_ED_01.png", "TL/tl_hart_ED_02.png", "TL/tl_hart_ED_03.png"}, 0.1f));
    beat->setRestoreOriginalFrame(true);
    endHeart->runAction(eng::RepeatForever::create(beat));
    chatFrame->addChild(endHeart, zorder::kChatOverlay);

    // The button is a child of the beating heart, so it shows and hides with it. Its position is
    // therefore measured from the heart's corner, and half the size puts it in the centre.
    SmartButton* endHeartButton = nodes::button("TL/tl_hart_ED_01.png", [this](eng::Ref* s) { endBtnCallback(s, 0); });
    const eng::Size endSize = endHeart->getContentSize();
    endHeartButton->setPosition(endSize.width / 2, endSize.height / 2);
    endHeart->addChild(endHeartButton, zorder::kChatTop);

    setupScrollView(false);
}

// Steps the conversation first, then compares its state with the latches, so a change made by this
// step is drawn in the same frame. The tests are separate: a frame that brings both a read mark
// and a mail rebuilds twice.
void TalkLayer::myUpdate(float dt) {
    messageManager& talk = *conversation;
    talk.update(dt);
    // Only the fill level follows the conversation here; the picture and the number change through
    // showMotion.
    heartBar->setPercentage(static_cast<float>(talk.motion));

    if (!readShown && talk.readMark) {
        readShown = true;
        rebuildAndScroll();
    }
    // The latch keeps a message that stays ready from rebuilding the transcript on each frame.
    // Once the conversation has ended, the ending branch takes over.
    if (talk.messageReady() && !messageShown && !talk.isEnd) {
        messageShown = true;
        talk.Readed(true);
        rebuildAndScroll();
    } else if (talk.isEnd && !endShown) {
        endShown = true;
        talk.Readed(true);
        rebuildAndScroll();
    }
    // Clearing messageShown afterwards arms the message test again for the next frame.
    if (!mailShown && talk.mailFlag == 1) {
        mailShown = true;
        talk.Readed(true);
        rebuildAndScroll();
        messageShown = false;
    }
    // Empty or non-numeric text converts to 0, which counts as no log.
    if (!logShown && std::atoi(talk.getLogData("status", 0).c_str()) != 0) {
        logShown = true;
        talk.Readed(true);  // the log is on screen: the player has seen it
        rebuildAndScroll();
        messageShown = false;
    }
    // No latch of this screen takes part: the saved value alone decides, and it is read again on
    // each frame.
    if (DataManager::getInstance()->loadData(keys::reviewSee(), 0, true) == 1) setupReview(0);
    showReplyBarState();
    // After the step: the frame a message lands the indicator is already gone.
    typingLabel->setVisible(talk.partnerTyping());
}

// The button's opacity doubles as the memory of the faded state. The restoring branch runs only
// when it is not 255, so on ordinary frames the enabled state set elsewhere is left alone.
void TalkLayer::showReplyBarState() {
    // An ended conversation takes no reply: its bar says so by fading, and
    // a tap on it does nothing, until a retry starts the story again.
    constexpr uint8_t kEndedBarOpacity = 110;
    if (conversation->isEnd) {
        messageButton->setEnabled(false);
        messageButton->setOpacity(kEndedBarOpacity);
    } else if (messageButton->getOpacity() != 255) {
        messageButton->setOpacity(255);
        // An open choice panel keeps the message button off even when the bar returns to full
        // opacity.
        messageButton->setEnabled(choicePanel == nullptr);
    }
}

void TalkLayer::closeBtnCallback(eng::Ref*, int which) {
    switch (which) {
        case 0: slideOut(kCloseSeconds); break;
        case 1: closeMail(); break;
        case 2:
            // The pointer is cleared with the node, so closing the prompt a second time finds
            // nothing to remove.
            if (reviewLayer) {
                reviewLayer->removeAllChildren(true);
                reviewLayer->removeFromParent(true);
                reviewLayer = nullptr;
            }
            break;
        default: break;
    }
}

void TalkLayer::coverBtnCallback(eng::Ref*) {}

// Returning true claims the touch, without which no move or end would arrive. The finger's x and
// the layer's position are both kept, so each move is worked out from the start and errors don't
// add up.
bool TalkLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touchStartX = touch->getLocation().x;
    dragStartPosition = getPosition();
    return true;
}

// Direction is judged against the starting point, not the last move. From 100, a finger at 190
// puts a resting layer at 90; returning to 150 puts it at 50 and still counts as rightward. Left
// of the start, the layer follows only while its x is above 10.
void TalkLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const float x = touch->getLocation().x;
    if (x > touchStartX) {
        setPosition(dragStartPosition + eng::Vec2{x - touchStartX, 0});
        draggingBack = false;
    } else if (x < touchStartX && getPositionX() - kSwipeBackMinX > 0) {
        setPosition(dragStartPosition + eng::Vec2{x - touchStartX, 0});
        draggingBack = true;
    }
}

void TalkLayer::onTouchEnded(eng::Touch*, eng::Event*) {
    if (!swipeEnabled) return;
    // The limit itself is not enough: a layer at 80 glides back, one at 81 closes. The return goes
    // to the origin, not to where the drag began.
    if (getPositionX() > kSwipeCloseX && !draggingBack) {
        slideOut(kSwipeCloseSeconds);
    } else {
        runAction(eng::MoveTo::create(kSwipeReturnSeconds, {0, 0}));
    }
}

void TalkLayer::onTouchCancelled(eng::Touch*, eng::Event*) {}

// The flag is set only after the move ends, since the hub removes the screen as soon as it sees
// it. The distance is a full screen width from the current position, so a half-dragged layer also
// leaves completely.
void TalkLayer::slideOut(float seconds) {
    runAction(eng::Sequence::create(eng::MoveTo::create(seconds, getPosition() + eng::Vec2{Game::SCREEN_SIZE.x, 0}),
                                    eng::CallFunc::create([this] { finished = true; })));
}

// With the inner container at 0 its bottom edge meets the view's, which shows the newest part of
// the conversation.
void TalkLayer::scrollTranscriptToBottom() { transcript->setInnerContainerPosition({0, 0}); }

void TalkLayer::rebuildAndScroll() {
    setupScrollView(true);
    scrollTranscriptToBottom();
}

// Needs both the bar and its label to exist. At 49 the gauge takes the sad picture, at 50 the
// usual one; the fill level is not touched.
void TalkLayer::showMotion() {
    const int motion = conversation->motion;
    heartBar->setSprite(nodes::sprite(motion > 49 ? "TL/tl_hart_max.png" : "TL/tl_hart_M_max.png"));
    heartLabel->setString(talk::motionText(motion));
}

// The key uses the zero-based character index, hence the minus 1, and is kept apart by the
// player's gender. The text is the partner's name, a colon and the conversation's current
// question.
void TalkLayer::saveNotificationPreview() {
    DataManager::getInstance()->saveData(keys::notiText(playerIsFemale() ? "F" : "M", characterNumber - 1),
                                         partnerName + ": " + conversation->getQ(), true);
}
