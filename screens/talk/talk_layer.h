// TalkLayer: the chat screen of one partner. The hub creates it over itself
// when the player opens a conversation, steps it every frame and removes it
// once it has slid out:
//
//   TalkLayer* chat = TalkLayer::create();
//   chat->init(character + 1, shortName, conversations[slot]);   // character number 1-10
//   hub->addChild(chat, zorder::kChatScreen);
//   ...each frame:  chat->myUpdate(dt);
//                   if (chat->talkListDirty) { refreshTalkList(); chat->talkListDirty = false; }
//                   if (chat->finished) chat->removeFromParent(true);
//
// The screen polls its conversation (which it does not own) and rebuilds the
// transcript from scratch whenever something changed: each event (read
// receipt, new message, ending, mail, story log) rebuilds it exactly once,
// through the one-shot latches below. talk_layer.cpp holds the frame;
// talk_transcript.cpp lays out the conversation, talk_replies.cpp the choice
// panel, talk_mail.cpp an opened mail and talk_endings.cpp what comes around
// the ending.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class Node;
class ProgressTimer;
class Ref;
class Sprite;
class Touch;
namespace ui {
class ScrollView;
}
}  // namespace eng

class Game;
class SmartButton;
class messageManager;

class TalkLayer : public eng::Layer {
public:
    static TalkLayer* create();

    // --- touch: a rightward drag moves the screen; releasing far enough closes it
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    // n is the partner's character index + 1.
    using eng::Layer::init;
    virtual void init(int n, const std::string& name, messageManager* talk);
    virtual void myUpdate(float dt);
    // The reply bar looks as usable as it is: faded and off after an ending.
    void showReplyBarState();

    // --- frame
    void setuptalkNode();
    // 0 closes the screen, 1 the open mail, 2 the review prompt.
    void closeBtnCallback(eng::Ref* sender, int which);
    void coverBtnCallback(eng::Ref* sender);

    // --- transcript: false only for the first build, which makes the scroll view
    void setupScrollView(bool rebuild);

    // --- replies: 0 closes the panel, 1 opens it, 2-4 send the choice in display position 0-2
    void massageBtnCallback(eng::Ref* sender, int value);
    // The message button is showing and would open the reply panel.
    bool replyPossible() const;
    void setuptalkchooseNode();
    void processReply(int kind);

    // --- mail
    void mailBtnCallback(eng::Ref* sender, int mail, bool rebuild);
    void readedMail();
    void slipSView();

    // --- endings, rewards, profile and review
    // kind 0 the good ending, 1 the bad ending.
    void endBtnCallback(eng::Ref* sender, int kind);
    void videoBtnCallback(eng::Ref* sender);
    void iconBtnCallback(eng::Ref* sender);
    void onClickYes();
    void rewardCallback();
    void closeCallback();
    // step 0 asks whether the game is fun, 1 asks for a rating, 2 for feedback.
    void setupReview(int step);
    // choice 0 fun, 1 not fun, 2 rate, 3 feedback.
    void reviewNodeCallback(eng::Ref* sender, int choice);
    void reviewBtnCallback(eng::Ref* sender);
    void emailBtnCallback(eng::Ref* sender);

    // --- read and cleared by the hub
    bool finished = false;
    bool swipeEnabled = false;
    bool talkListDirty = false;

    // --- state of the screen
    Game* game = nullptr;
    eng::ui::ScrollView* transcript = nullptr;
    eng::Sprite* heartFrame = nullptr;
    eng::Sprite* endHeart = nullptr;
    bool videoPending = false;
    int characterNumber = 0;
    std::string partnerName;
    messageManager* conversation = nullptr;
    eng::Node* chatFrame = nullptr;
    eng::Node* mailLayer = nullptr;
    eng::Node* reviewLayer = nullptr;
    eng::ui::ScrollView* mailView = nullptr;
    SmartButton* messageButton = nullptr;
    eng::Node* choicePanel = nullptr;
    eng::ProgressTimer* heartBar = nullptr;
    eng::Label* heartLabel = nullptr;
    // "正在输入…" under the partner's name while she writes her next question.
    eng::Label* typingLabel = nullptr;
    int heartEffect = 0;  // 0 none, 1 falling heart, 2 rising heart due beside the new reply
    bool readShown = false;
    bool messageShown = false;
    bool endShown = false;
    bool mailShown = false;
    bool logShown = false;
    int extraHeight = 0;
    int laidOutExtraHeight = 0;
    int mailExtraHeight = 0;
    SmartButton* mailCloseButton = nullptr;
    float touchStartX = 0;
    eng::Vec2 dragStartPosition;
    bool draggingBack = false;

    // Counters for tests and benchmarks: setupScrollView calls so far, and the
    // layout passes the last one ran (1, or 2 when the extra height changed).
    int transcriptBuilds = 0;
    int lastPassCount = 0;

    const char* typeName() const override { return "TalkLayer"; }

private:
    // The player's gender code, "F" or "M" (any other code counts as "M").
    bool playerIsFemale() const;
    void scrollTranscriptToBottom();
    void rebuildAndScroll();
    // Gauge picture by the 49 rule and the "%d%" text.
    void showMotion();
    // The heart that beats over the gauge after a reply: rising or falling.
    void showHeartBeat(bool rising);
    // Restarts the conversation and shows it from its first message.
    void retry();
    void saveNotificationPreview();
    // The transcript view's size and position for the reply panel's states.
    void placeTranscript(float height, float y);
    void slideOut(float seconds);
    // An open mail is measured first (each row's text, bubble and the extra
    // height the texts add), then built at the measured height.
    struct MailRow;
    std::vector<MailRow> measureMail(int mail) const;
    void buildMail(int mail, const std::vector<MailRow>& rows, bool rebuild, bool reveal);
    // An unread mail's scrolling and unlocking, queued on the screen as its rows appear.
    void queueMailReveal(int rows);
    // Removes the open mail; its reveal calls still queued go with it.
    void closeMail();
};
