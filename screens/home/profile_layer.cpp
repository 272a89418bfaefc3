// ProfileLayer: the card, its large-picture view and its questions; see profile_layer.h.
#include "screens/home/profile_layer.h"

#include <cstdio>

#include "app/game.h"
#include "conversation/calendar_time.h"
#include "conversation/content_library.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/input/key_code.h"
#include "engine/scene/capture.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/click_blocker.h"
#include "ui/fonts.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/screenshot_share.h"
#include "ui/smart_button.h"
#include "ui/yes_no_dialog.h"
#include "ui/z_order.h"

namespace {

namespace text {
// Player's statistics captions; the trailing blanks line the columns up.
constexpr const char* kStartDate = "游戏开始日期";
constexpr const char* kRelationships = "秘密(持有关系的人数)   ";
constexpr const char* kCompletion = "画像完成度         ";
constexpr const char* kPlayTime = "游戏时间   ";
// Partner's profile captions.
constexpr const char* kAge = "年龄";
constexpr const char* kHeight = "身高";
constexpr const char* kOccupation = "职业";
constexpr const char* kRelation = "关系";
constexpr const char* kBloodType = "血型   ";
constexpr const char* kStarSign = "星座";
// Questions.
constexpr const char* kSwitchTitle = "要更换性别吗？";
constexpr const char* kSwitchMessage = "更换性别后\n进度不会发生改变                     ";
constexpr const char* kRetryMessage = "再次挑战吗？";
// The player's own card restarts every story at once: its question says so.
constexpr const char* kRetryAllMessage = "十段故事都将从头开始。\n再次挑战吗？";
constexpr const char* kYes = "是   ";
constexpr const char* kNo = "否      ";
}  // namespace text

// The card sits in the dialog band; inside it, its blocker, its parts, what
// lies on them, and the large-picture view above all of them.
constexpr int kRootZ = zorder::kDialog;
constexpr int kBlockerZ = zorder::kDialogBlocker;
constexpr int kCardZ = 3008;
constexpr int kIconZ = 3009;
constexpr int kPictureViewZ = 3013;
// Counts inside the picture view, where the picture, footer and description lie at 3009, so the
// share button stays above them.
constexpr int kPictureTweetZ = 3010;
constexpr float kSlideSeconds = 0.25f;
// Height below the screen's lower edge to which the footer and description slide when the large
// picture is cleared of its text.
constexpr float kSlideTo = -370;
// The share button starts 70 below the screen's top, so this rise takes it to 115 above the top.
constexpr float kTweetRise = 185;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// A story-wide tie to the one female partner whose "occupation" is how she is related.
constexpr int kRelationPartner = 9;
// The one occupation too long for the column at the card's size.
constexpr int kLongOccupationPartner = 5;

DataManager& data() { return *DataManager::getInstance(); }

// Fills a format holding exactly one int conversion: "%02d/20" with 3 gives "03/20". The result is
// cut at 95 characters, the buffer less its terminator.
std::string numbered(const char* format, int k) {
    char name[96];
    std::snprintf(name, sizeof name, format, k);
    return name;
}

eng::Sprite* place(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z) {
    return nodes::sprite(parent, picture, at, z);
}

// One black text of the details table on the card's own level. The size is a parameter because one
// long occupation needs a smaller one.
eng::Label* detail(eng::Node* parent, const std::string& value, eng::Vec2 anchor, eng::Vec2 at, float size = 20) {
    return nodes::label(parent, value, size, nodes::kBlack, anchor, at, kCardZ);
}

// Returns the button so that the caller can place its neighbour from it, bind a key to it or scale
// it.
SmartButton* placeButton(eng::Node* parent, const std::string& normal, const std::string& pressed, eng::Vec2 at, int z,
                         eng::ui::Widget::ClickCallback onClick) {
    SmartButton* button = nodes::button(normal, pressed, std::move(onClick));
    button->setPosition(at);
    parent->addChild(button, z);
    return button;
}

}  // namespace

ProfileLayer* ProfileLayer::_instance = nullptr;

// Creates the one instance on first use and loads the partner texts at that moment only. They
// belong to the gender set then: after a change of gender setString has to run again, because
// showProfile picks pictures by the current gender but takes names from these arrays.
ProfileLayer* ProfileLayer::getInstance() {
    if (!_instance) {
        _instance = new ProfileLayer();
        _instance->setString();
    }
    return _instance;
}

// Copies the texts of one list into arrays that share the library's index, 0 to kCharacters - 1.
// showProfile and the detail builders read these arrays instead of the library.
void ProfileLayer::setString() {
    // List "M" holds the female partners a male player meets; any other code meets list "F".
    const std::string_view list = Game::getInstance()->gender == "M" ? "M" : "F";
    const ContentLibrary& library = ContentLibrary::instance();
    for (int c = 0; c < kCharacters; ++c) {
        const CharacterContent& character = library.character(list, c);
        names[c] = character.fullName;
        ages[c] = character.profile.age;
        heights[c] = character.profile.height;
        occupations[c] = character.profile.occupation;
        bloodTypes[c] = character.profile.bloodType;
        starSigns[c] = character.profile.starSign;
        descriptions[c] = character.profile.description;
    }
}

// Gives the time since the first play as hours and minutes, dropping the seconds: 3725 seconds
// become "01:02". Hours do not roll over into days, so 360000 seconds read "100:00".
std::string profilePlayTime(const std::string& firstPlayTime, long long now) {
    const long long first = parseEpochText(firstPlayTime);
    // Unreadable, missing or future first play times all read as "just started".
    const long long d = first > 0 && first <= now ? now - first : 0;
    char value[32];
    std::snprintf(value, sizeof value, "%02lld:%02lld", d / kSecondsPerHour, d % kSecondsPerHour / kSecondsPerMinute);
    return value;
}

// Builds the card from the top down: wall picture, icon, name, details, then the row of three
// buttons. For the player the index is ignored; for a partner it must lie in 0 to kCharacters - 1,
// otherwise the call is logged and changes nothing, and a card already open stays open.
void ProfileLayer::showProfile(eng::Node* parent, bool isPlayer, int index) {
    if (!parent) return;
    if (!isPlayer && (index < 0 || index >= kCharacters)) {
        eng::log::info("ProfileLayer: no character %d", index);
        return;
    }
    // One card at a time: the fields below hold the nodes of a single card and are about to be
    // overwritten.
    if (shown) closeProfile();
    // Picture files count partners from 1 while the text arrays count from 0, and 0 is kept for
    // the player. Index 2 therefore means k 3, files ending in "_03" and names[2].
    const int k = isPlayer ? 0 : index + 1;
    const std::string g = Game::getInstance()->gender;
    const bool female = g == "F";
    const eng::Vec2 C = Game::SCREEN_CENTER;

    // State left by the previous card is cleared, so an old answer or a hidden picture text does
    // not carry over.
    shown = true;
    pictureTextHidden = false;
    questionSubject = 0;
    yesPressed = false;
    root = eng::Node::create();
    parent->addChild(root.get(), kRootZ);
    eng::Node* card = root.get();

    // A tap on the blocker ends in coverBtnCallback, which does nothing, so tapping beside the
    // card does not close it. If no blocker is returned the card is built without one.
    if (SmartButton* blocker =
            createClickBlocker("profile/bg_blackout.png", [this](eng::Ref* sender) { coverBtnCallback(sender); }))
        card->addChild(blocker, kBlockerZ);

    const eng::Size frameSize = nodes::pictureSize("profile/prpfile_frame_01.png");
    // On a screen that is not tall the frame's lower edge stays 185 above the screen's bottom: a
    // frame 400 high is centred at 385.
    const eng::Vec2 frameAt =
        Game::isTallScreenSize() ? eng::Vec2(C.x, C.y + 50) : eng::Vec2(C.x, frameSize.height / 2 + 185);
    eng::Sprite* frame = place(card, "profile/prpfile_frame_01.png", frameAt, kCardZ);

    // The letter in a partner's file name is the partner's gender, the opposite of the player's,
    // whereas the library's lists go by the player's. A female player with index 2 reads list "F"
    // but gets profile_wall_M_03.png.
    const std::string wallPicture =
        k == 0 ? (female ? "profile/wall/profile_wall_player_F.png" : "profile/wall/profile_wall_player_M.png")
               : numbered(female ? "profile/wall/profile_wall_M_%02d.png" : "profile/wall/profile_wall_F_%02d.png", k);
    const eng::Size wallSize = nodes::pictureSize(wallPicture);
    eng::Sprite* wall = place(card, wallPicture, frame->getPosition() + eng::Vec2(0, wallSize.height / 2 + 56), kCardZ);

    const eng::Size closeSize = nodes::pictureSize("profile/prpfile_close.png");
    // Tucked under the wall picture's lower right corner: right edges line up and the button's top
    // touches the wall's bottom. Mode 0 closes the whole card.
    SmartButton* close = placeButton(card, "profile/prpfile_close.png", "",
                                     wall->getPosition() + eng::Vec2(wallSize.width / 2 - closeSize.width / 2,
                                                                     -wallSize.height / 2 - closeSize.height / 2),
                                     kCardZ, [this](eng::Ref* sender) { closebtnCallback(sender, 0); });
    pressOnKey(card, eng::KeyCode::Escape, [close] { return close; });

    const std::string iconPicture =
        k == 0 ? (female ? "profile/prpfile_icon_F_player.png" : "profile/prpfile_icon_M_player.png")
               : numbered(female ? "profile/prplfile_icon/prpfile_icon_M_%02d.png"
                                 : "profile/prplfile_icon/prpfile_icon_F_%02d.png",
                          k);
    // Centred on the wall's lower edge, one level above the card's parts so that it covers the
    // seam.
    eng::Sprite* icon = place(card, iconPicture, wall->getPosition() - eng::Vec2(0, wallSize.height / 2), kIconZ);

    // The player's name is loaded from storage on each opening, so a changed name shows the next
    // time; a partner's comes from the array filled by setString.
    const std::string name = k == 0 ? data().loadData(keys::myname(), "", true) : names[index];
    // Reference point for all the text below the icon: the name is centred on it and both detail
    // builders measure their rows from it.
    const eng::Vec2 N = icon->getPosition() - eng::Vec2(0, icon->getContentSize().height / 2 + 30);
    nodes::label(card, name, 25, nodes::kBlack, {0.5f, 0.5f}, N, kCardZ);

    if (k == 0)
        setupPlayerDetails(N, g);
    else
        setupPartnerDetails(N, g, index, frame->getContentSize().width);

    const eng::Size secondSize = nodes::pictureSize("profile/wall/profile_frame_02.png");
    eng::Sprite* second = place(card, "profile/wall/profile_frame_02.png",
                                frame->getPosition() - eng::Vec2(0, secondSize.height / 2 + 215), kIconZ);

    const bool own = k == 0;
    const std::string firstOff = own ? "profile/btn_switch2_off.png" : "profile/btn_profile_off.png";
    const std::string firstOn = own ? "profile/btn_switch2_on.png" : "profile/btn_profile_on.png";
    // The first button's width is the step for the whole row: the three centres lie at -w, 0 and
    // +w from the middle of the lower frame.
    const float w = nodes::pictureSize(firstOff).width;
    // The first button depends on the card: the player's own offers the gender switch, a partner's
    // opens the large picture. own and k are captured by value because the click comes after this
    // call has returned.
    SmartButton* first = placeButton(card, firstOff, firstOn, second->getPosition() - eng::Vec2(w, 0), kIconZ,
                                     [this, own, k](eng::Ref* sender) {
                                         if (own)
                                             switchBtnCallback(sender);
                                         else
                                             seeProfileBtnCallback(sender, k);
                                     });
    SmartButton* share = placeButton(card, "profile/btn_twitter_off.png", "profile/btn_twitter_on.png",
                                     first->getPosition() + eng::Vec2(w, 0), kIconZ,
                                     [this](eng::Ref* sender) { tweetBtnCallback(sender); });
    placeButton(card, "profile/btn_retry_off.png", "profile/btn_retry_on.png", share->getPosition() + eng::Vec2(w, 0),
                kIconZ, [this, k](eng::Ref* sender) { retryBtnCallback(sender, k); });
}

// Relationships add up the stored counts of both lists, and completion adds each good ending on
// top, so a partner can count twice there. With 7 relationships and 3 endings the card shows
// "07/20" and "10/40".
void ProfileLayer::setupPlayerDetails(eng::Vec2 N, const std::string& gender) {
    const int relationships =
        data().loadData(keys::contNum("F"), 0, true) + data().loadData(keys::contNum("M"), 0, true);
    int endings = 0;
    for (const char* list : {"M", "F"})
        for (int c = 0; c < kCharacters; ++c)
            if (data().loadData(keys::goodEnd(list, c), false, true)) ++endings;
    // Read once and used both as the fallback for a missing first play time and as the current
    // time, so a missing value gives a difference of 0 and "00:00".
    const long long now = eng::Clock::instance().now();
    const std::string firstPlay = data().loadData(keys::firstPlayTime(gender), std::to_string(now), true);

    const char* captions[] = {text::kStartDate, text::kRelationships, text::kCompletion, text::kPlayTime};
    const std::string values[] = {data().loadData(keys::startDate(), "00", true), numbered("%02d/20", relationships),
                                  numbered("%02d/40", relationships + endings), profilePlayTime(firstPlay, now)};
    for (int i = 0; i < 4; ++i) {
        // Rows lie 50, 85, 120 and 155 below the name. Captions start 200 to its left and values
        // end 200 to its right, so the values line up on their right edge.
        const float down = 50 + 35.0f * static_cast<float>(i);
        detail(root.get(), captions[i], {0, 0.5f}, N - eng::Vec2(200, down));
        detail(root.get(), values[i], {1, 0.5f}, N + eng::Vec2(200, -down));
    }
}

// Lays five caption and value pairs out in two columns. The caller has already checked c, which
// indexes the arrays directly here.
void ProfileLayer::setupPartnerDetails(eng::Vec2 N, const std::string& gender, int c, float frameWidth) {
    const bool male = gender == "M";
    const char* occupationCaption = male && c == kRelationPartner ? text::kRelation : text::kOccupation;
    const char* captions[] = {text::kAge, text::kHeight, occupationCaption, text::kBloodType, text::kStarSign};
    const std::string* values[] = {&ages[c], &heights[c], &occupations[c], &bloodTypes[c], &starSigns[c]};
    for (int pair = 0; pair < 5; ++pair) {
        const int j = pair * 2;
        // With j running 0, 2, 4, 6, 8, the first two pairs go to the left column, 50 and 90 below
        // the name, and the other three to the right one, 40, 80 and 120 below it.
        const eng::Vec2 at = j < 4 ? N - eng::Vec2(frameWidth / 2 - 60, 50 + 20.0f * static_cast<float>(j))
                                   : N + eng::Vec2(10, 40 - 20.0f * static_cast<float>(j));
        detail(root.get(), captions[pair], {0, 0.5f}, at);
        // Distance from the caption's start to the value's; the blood type, j 6, has a caption
        // with trailing blanks and gets more room.
        float offset = j == 6 ? 80 : 60;
        float size = 20;
        if (male && c == kLongOccupationPartner && j == 4) {
            offset = 50;
            size = 14;
        }
        detail(root.get(), *values[pair], {0, 0.5f}, at + eng::Vec2(offset, 0), size);
    }
}

// Does nothing when no card is open. The fields that point into the card are cleared along with
// its nodes, so a later closebtnCallback or ynBtnCallback finds null and leaves them alone.
void ProfileLayer::closeProfile() {
    if (!shown) return;
    shown = false;
    if (root) root->removeAllChildren(true);
    root = nullptr;
    pictureNode = nullptr;
    dialogNode = nullptr;
    pictureFooter = nullptr;
    pictureTweetButton = nullptr;
    descriptionLabel = nullptr;
}

void ProfileLayer::coverBtnCallback(eng::Ref*) {}

// Mode 0 closes the card. Mode 1 belongs to the large picture and takes two taps: the first slides
// the footer, description and share button off the screen to leave the picture bare, the second
// removes the view and returns to the card.
void ProfileLayer::closebtnCallback(eng::Ref*, int mode) {
    if (mode == 0) {
        closeProfile();
        return;
    }
    if (!pictureNode) return;
    if (!pictureTextHidden) {
        pictureTextHidden = true;
        const eng::Vec2 C = Game::SCREEN_CENTER;
        if (pictureFooter) pictureFooter->runAction(eng::MoveTo::create(kSlideSeconds, {C.x, kSlideTo}));
        if (descriptionLabel) descriptionLabel->runAction(eng::MoveTo::create(kSlideSeconds, {30, kSlideTo}));
        if (pictureTweetButton) pictureTweetButton->runAction(eng::MoveBy::create(kSlideSeconds, {0, kTweetRise}));
        return;
    }
    pictureNode->removeAllChildren(true);
    pictureNode = nullptr;
    pictureFooter = nullptr;
    pictureTweetButton = nullptr;
    descriptionLabel = nullptr;
}

// Opens a partner's large picture over the card. k counts from 1, so the player's 0 is refused and
// the description is found at k - 1. The text starts visible again, even if it was hidden in an
// earlier view.
void ProfileLayer::seeProfileBtnCallback(eng::Ref*, int k) {
    if (!root || k < 1 || k > kCharacters) return;
    const int c = k - 1;
    const bool female = Game::getInstance()->gender == "F";
    const eng::Vec2 C = Game::SCREEN_CENTER;
    pictureTextHidden = false;
    pictureNode = eng::Node::create();
    root->addChild(pictureNode.get(), kPictureViewZ);
    eng::Node* view = pictureNode.get();

    const std::string picture = numbered(
        female ? "massage_profile/massage_profile_M_%02d.png" : "massage_profile/massage_profile_F_%02d.png", k);
    // The whole picture is the button that closes it. Both states use the same file, so pressing
    // does not change the image.
    SmartButton* large =
        placeButton(view, picture, picture, C, kIconZ, [this](eng::Ref* sender) { closebtnCallback(sender, 1); });
    if (!Game::isTallScreenSize()) large->setScale(0.9f);

    const float footerHeight = nodes::pictureSize("footer/footer_bg.png").height;
    pictureFooter = place(view, "footer/footer_bg.png", {C.x, footerHeight}, kIconZ);
    // Doubling the height around a centre at footerHeight makes the strip reach from the screen's
    // bottom to twice its height: 150 gives a band from 0 to 300. The description below is sized
    // to fit that band.
    pictureFooter->setScaleY(2);
    pictureFooter->setOpacity(127);

    descriptionLabel = eng::Label::createWithTTF(descriptions[c], fonts::kRegular, 23,
                                                 {Game::SCREEN_SIZE.x - 60, 2 * footerHeight - 10});
    descriptionLabel->setAnchorPoint({0, 0.5f});
    descriptionLabel->setPosition(30, pictureFooter->getPositionY() - 10);
    view->addChild(descriptionLabel, kIconZ);

    pictureTweetButton =
        placeButton(view, "present/btn_twitter.png", "", {Game::SCREEN_SIZE.x - 40, Game::SCREEN_SIZE.y - 70},
                    kPictureTweetZ, [this](eng::Ref* sender) { tweetBtnCallback(sender); });
}

// questionSubject records what a yes would agree to: -1 for the gender switch, 0 for restarting
// all stories, and 1 or more for one partner's story.
void ProfileLayer::switchBtnCallback(eng::Ref*) {
    questionSubject = -1;
    setupDialog(root.get(), text::kSwitchTitle, text::kSwitchMessage, text::kYes, text::kNo);
}

void ProfileLayer::retryBtnCallback(eng::Ref*, int k) {
    questionSubject = k;
    setupDialog(root.get(), "", k == 0 ? text::kRetryAllMessage : text::kRetryMessage, text::kYes, text::kNo);
}

// Shared by the card and the large picture, so the capture holds whichever is on screen. The
// result arrives in the callback, which passes success and file path on.
void ProfileLayer::tweetBtnCallback(eng::Ref*) {
    eng::captureScreen([this](bool ok, const std::string& path) { shareCapscreen(ok, path); }, kCaptureFile);
}

// The leading :: in the call is needed: without it the name would resolve to this two-argument
// member instead of the shared function.
void ProfileLayer::shareCapscreen(bool succeeded, const std::string& outputFile) {
    ::shareCapscreen(succeeded, outputFile, kProfileCardDescriptions);
}

// Keeps the dialog in dialogNode so that ynBtnCallback can take it down once a button is clicked.
void ProfileLayer::setupDialog(eng::Node* parent, const std::string& title, const std::string& message,
                               const std::string& yes, const std::string& no) {
    if (!parent) return;
    dialogNode = buildYesNoDialog(parent, {title, message, yes, no},
                                  [this](eng::Ref* sender, int which) { ynBtnCallback(sender, which); });
}

// Button 0 is yes; any other leaves yesPressed as it was. The answer is only noted here, to be
// read together with questionSubject; this call itself neither switches the gender nor restarts a
// story.
void ProfileLayer::ynBtnCallback(eng::Ref*, int n) {
    if (n == 0) yesPressed = true;
    // Held across the removal: the button being clicked lives in this container.
    eng::RefPtr<eng::Node> closing = dialogNode;
    dialogNode = nullptr;
    if (closing) closing->removeFromParent(true);
}
