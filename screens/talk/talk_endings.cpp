// What the chat screen does around the end of a conversation: the good- and
// bad-ending questions, the retry, the jump to the ending story, the rewarded
// video that restores affection, the partner's profile card, and the review
// prompt asked once after the first story. The questions' yes answers come
// back through the hub's yes handler to onClickYes, which tells them apart by
// the screen's state.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "ads/ads_manager.h"
#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "platform/common_function.h"
#include "platform/localized_string.h"
#include "screens/home/profile_layer.h"
#include "screens/talk/gift_scene.h"
#include "screens/talk/talk_layer.h"
#include "screens/talk/talk_parts.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/click_blocker.h"
#include "ui/fonts.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/yes_no_dialog.h"
#include "ui/z_order.h"

namespace {

constexpr int kGoodEnding = 0;
constexpr int kMotionMax = 100;
constexpr int kVideoReward = 30;
// One below the 80 used by the talk list, so a row's preview and the yes answer here agree on
// which ending was reached.
constexpr int kBadEndingMaxMotion = 79;
constexpr float kStoryFadeSeconds = 1.0f;

constexpr const char* kGoodEndTitle = "Congratulations ! ";
constexpr const char* kGoodEndYes = "马上确认";
constexpr const char* kGoodEndNo = "先不管   ";
constexpr const char* kBadEndTitle = "BAD END..";
constexpr const char* kBadEndMessage = "再次挑战吗？";
constexpr const char* kBadEndYes = "是   ";
constexpr const char* kBadEndNo = "否      ";
constexpr const char* kVideoTitle = "快要崩盘！？";
constexpr const char* kVideoMessage = "看小视频恢复好感度！         ";
constexpr const char* kVideoYes = "现在马上看";
constexpr const char* kVideoNo = "不看   ";
constexpr const char* kVideoLocation = "Rewarded-Video";

constexpr int kReviewBlockerZ = 3006;
constexpr int kReviewPanelZ = 3007;
constexpr int kReviewCloseZ = 3008;
constexpr int kReviewButtonZ = 3007;
constexpr int kReviewTextZ = 3009;
constexpr uint8_t kReviewDimming = 127;
constexpr const char* kReviewTexts[3] = {
    "这个游戏\n您玩的还开心吗？               ",
    "可以的话请您给予评价。            ",
    "为了我们能做得更好\n可以的话请不吝给予意见。               ",
};
constexpr const char* kFeedbackSubject = "%s Android v%s";
constexpr const char* kFeedbackText = "请输入需要查询的内容                     ";

// A review-prompt button: its pictures and the choice it reports.
struct ReviewButton {
    const char* normal;
    const char* pressed;
    int choice;
};

// Builds one of the chat screen's questions into the frame. A yes is reported
// the way the profile card reports its own: the hub sees the flag on its next
// frame and hands the yes to the chat screen.
void openDialog(eng::Node* parent, const YesNoTexts& texts) {
    // The callback needs the dialog node, which exists only after buildYesNoDialog has returned.
    // Both sides therefore share a holder that starts null and is filled by the assignment;
    // capturing the plain pointer would keep the null.
    auto dialog = std::make_shared<eng::Node*>(nullptr);
    *dialog = buildYesNoDialog(parent, texts, [dialog](eng::Ref*, int which) {
        // Copied to a local, and the removal comes last, because removing the node can destroy the
        // button's callback together with the holder it captured.
        eng::Node* node = *dialog;
        if (which == 0) ProfileLayer::getInstance()->yesPressed = true;
        if (node) node->removeFromParent(true);
    });
}

std::string feedbackSubject() {
    // Both texts are kept in locals so that their characters stay valid while the subject is
    // formatted. A subject longer than 255 bytes is cut.
    const std::string app = LocalizedString("APP_NAME", "ERROR");
    const std::string version = CommonFunction::getInstance()->getPackageVersion();
    char subject[256];
    std::snprintf(subject, sizeof subject, kFeedbackSubject, app.c_str(), version.c_str());
    return subject;
}

}  // namespace

// Only asks. The kind chooses the wording and is not stored: onClickYes decides again from isEnd
// and the affection value.
void TalkLayer::endBtnCallback(eng::Ref*, int kind) {
    if (kind == kGoodEnding) {
        const std::string message = partnerName + talk::endingSuffix(playerIsFemale(), characterNumber);
        openDialog(chatFrame, {kGoodEndTitle, message, kGoodEndYes, kGoodEndNo});
    } else {
        openDialog(chatFrame, {kBadEndTitle, kBadEndMessage, kBadEndYes, kBadEndNo});
    }
}

void TalkLayer::videoBtnCallback(eng::Ref*) {
    // Tells onClickYes that a later yes means the video. The dialog's no button does not clear it,
    // which is why onClickYes also looks at isEnd.
    videoPending = true;
    openDialog(chatFrame, {kVideoTitle, kVideoMessage, kVideoYes, kVideoNo});
}

void TalkLayer::iconBtnCallback(eng::Ref*) {
    // The card counts characters from 0, this screen from 1.
    ProfileLayer::getInstance()->showProfile(this, false, characterNumber - 1);
}

// One handler serves every question of this screen, so the order of the tests is the rule: an open
// profile card comes first, then an ended conversation, then the video.
void TalkLayer::onClickYes() {
    ProfileLayer* card = ProfileLayer::getInstance();
    // With the card open, the yes belongs to its restart question. The card is closed before the
    // conversation is reset and the screen rebuilt.
    if (card->shown) {
        card->closeProfile();
        endHeart->setVisible(false);
        retry();
        return;
    }
    // An ended conversation wins over a pending video, so a flag left from a refused offer cannot
    // turn an ending's yes into a video.
    if (!videoPending || conversation->isEnd) {
        if (!conversation->isEnd) return;
        // At 79 or less the yes starts the conversation again; from 80 on it opens the story.
        if (conversation->motion <= kBadEndingMaxMotion) {
            retry();
        } else {
            // Pushed, so that the hub and this screen are back when the story pops.
            eng::Scene* story = GiftScene::scene(characterNumber - 1, partnerName, "", true);
            eng::Director::instance().pushScene(eng::TransitionFade::create(kStoryFadeSeconds, story));
        }
        return;
    }
    // Saved before the video is requested, so it does not depend on whether the video is watched
    // to the end or brings a reward.
    DataManager::getInstance()->saveData(keys::videoNotShow(), true, true);
    if (Game::isJapaneseDevice())
        CommonFunction::getInstance()->showAdfurikunVideo();
    else
        AdsManager::getInstance()->showChartboost(kVideoLocation);
    // Cleared once the request is made. The affection is not raised here but in rewardCallback.
    videoPending = false;
}

// The conversation is reset first, because the list and the gauge are refreshed afterwards. The
// three flags are cleared together so that nothing from the finished run still counts as shown.
void TalkLayer::retry() {
    conversation->retry();
    rebuildAndScroll();
    showMotion();
    endShown = mailShown = messageShown = false;
}

void TalkLayer::rewardCallback() {
    // The offer comes at 20 or less; the cap keeps a late reward inside the gauge.
    conversation->motion = std::min(conversation->motion + kVideoReward, kMotionMax);
    const std::string gender = playerIsFemale() ? "F" : "M";
    // The new value is written under the player's gender code and the character index counted from
    // 0, so it matches the conversation held in memory.
    DataManager::getInstance()->saveData(keys::motion(gender, characterNumber - 1), conversation->motion, true);
    showMotion();
    setupScrollView(true);
}

void TalkLayer::closeCallback() { showHeartBeat(true); }

// --- review prompt

void TalkLayer::setupReview(int step) {
    // Recorded as soon as a step opens, so closing the prompt without a choice also counts as
    // asked. GiftScene leaves a stored 2 alone and does not arm the prompt again.
    DataManager::getInstance()->saveData(keys::reviewSee(), 2, true);
    const eng::Vec2 centre = Game::SCREEN_CENTER;

    reviewLayer = eng::Node::create();
    addChild(reviewLayer, zorder::kReviewPrompt);

    // Covers the screen behind the panel, dimming it and keeping taps from the chat. It has no
    // action of its own, so a tap beside the panel does not close the prompt.
    if (SmartButton* blocker = createClickBlocker("home/bg_blackout.png")) {
        blocker->setOpacity(kReviewDimming);
        reviewLayer->addChild(blocker, kReviewBlockerZ);
    }

    eng::Sprite* panel = nodes::sprite("review/evaluation.png");
    panel->setPosition(centre + eng::Vec2{0, 100});
    reviewLayer->addChild(panel, kReviewPanelZ);
    const eng::Size p = panel->getContentSize();

    SmartButton* close = nodes::button("review/prpfile_close.png", [this](eng::Ref* s) { closeBtnCallback(s, 2); });
    close->setPosition(panel->getPosition() + eng::Vec2{p.width / 2 - 20, p.height / 2 - 20});
    reviewLayer->addChild(close, kReviewCloseZ);
    // Tied to reviewLayer and the close button, so the key takes the same way out as a tap on the
    // cross.
    pressOnKey(reviewLayer, eng::KeyCode::Escape, [close] { return close; });

    static constexpr ReviewButton kQuestion[2] = {
        {"review/btn_valuation_yes_on.png", "review/btn_valuation_yes_off.png", 0},
        {"review/btn_valuation_no_on.png", "review/btn_valuation_no_off.png", 1},
    };
    static constexpr ReviewButton kRate = {"review/btn_valuation_on.png", "review/btn_valuation_off.png", 2};
    static constexpr ReviewButton kFeedback = {"review/btn_valuation_info_on.png", "review/btn_valuation_info_off.png",
                                               3};
    // Adds a button without placing it and returns it, because the position depends on its size,
    // known only once it exists. The choice is copied into the callback, which runs long after b
    // has gone.
    auto add = [this](const ReviewButton& b) {
        const int choice = b.choice;
        SmartButton* button =
            nodes::button(b.normal, b.pressed, [this, choice](eng::Ref* s) { reviewNodeCallback(s, choice); });
        reviewLayer->addChild(button, kReviewButtonZ);
        return button;
    };
    if (step == 0) {
        SmartButton* yes = add(kQuestion[0]);
        const eng::Size b = yes->getContentSize();
        // The button's top edge touches the panel's lower edge, and the pair meets at the panel's
        // centre line: with buttons 200 wide, yes sits 100 to the left and no 100 to the right.
        yes->setPosition(panel->getPosition() - eng::Vec2{b.width / 2, p.height / 2 + b.height / 2});
        add(kQuestion[1])->setPosition(yes->getPosition() + eng::Vec2{b.width, 0});
    } else {
        SmartButton* button = add(step == 1 ? kRate : kFeedback);
        const eng::Size b = button->getContentSize();
        button->setPosition(panel->getPosition() - eng::Vec2{0, p.height / 2 + b.height / 2});
    }

    // The clamp keeps the index inside the three texts; a step above 2 shows the last one, in line
    // with the feedback button chosen above.
    eng::Label* text = nodes::label(kReviewTexts[std::clamp(step, 0, 2)], fonts::kRegular, 23);
    text->setTextColor(nodes::kBlack);
    text->setAnchorPoint({0.5f, 0});
    text->setPosition(panel->getPosition() - eng::Vec2{0, p.height / 2 - 30});
    reviewLayer->addChild(text, kReviewTextZ);
}

void TalkLayer::reviewNodeCallback(eng::Ref* sender, int choice) {
    // The current step is closed first, because setupReview puts a new node into reviewLayer and
    // the old one could no longer be reached through it.
    closeBtnCallback(sender, 2);
    switch (choice) {
        // Choices and steps are numbered differently: yes (0) leads to step 1, the rating, and no
        // (1) to step 2, the feedback. Choices 2 and 3 come from those steps and leave the prompt.
        case 0: setupReview(1); break;
        case 1: setupReview(2); break;
        case 2: reviewBtnCallback(sender); break;
        case 3: emailBtnCallback(sender); break;
        default: break;
    }
}

void TalkLayer::reviewBtnCallback(eng::Ref*) { Game::getInstance()->review(); }

void TalkLayer::emailBtnCallback(eng::Ref*) {
    const std::string subject = feedbackSubject();
    CommonFunction* bridge = CommonFunction::getInstance();
    // The subject and text must be set before the mail is opened, as showGameShareMail takes no
    // arguments. The subject is held in a local so that its characters outlive the call.
    bridge->setGameShareInfo(subject.c_str(), kFeedbackText, "", "");
    bridge->showGameShareMail();
}
