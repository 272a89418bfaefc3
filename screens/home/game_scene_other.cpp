// The hub's other tab: share, review, mail, more apps and Facebook in a grid
// of tiles, and below them, in a list, the reminder switch and the banner of
// the maker's sibling app.
#include "screens/home/game_scene.h"
#include "screens/home/sibling_app.h"

#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "app/game.h"
#include "app/notification_manager.h"
#include "engine/scene/sprite.h"
#include "engine/services/device.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_view.h"
#include "platform/common_function.h"
#include "platform/localized_string.h"
#include "screens/home/hub_texts.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/hub_bands.h"
#include "ui/nodes.h"
#include "ui/screenshot_share.h"
#include "ui/smart_button.h"
#include "ui/vertical_list.h"
#include "ui/z_order.h"

namespace {

constexpr int kShareDescriptions = 7;
constexpr const char* kPushOn = "other/btn_push_on.png";
constexpr const char* kPushOff = "other/btn_push_off.png";
constexpr const char* kLine = "other/line.jpg";

// The position is the tile's centre. The grid uses this helper, and so does the transparent tap
// area over the reminder switch.
SmartButton* tile(eng::Node* parent, const std::string& picture, eng::Vec2 at, eng::ui::Widget::ClickCallback onClick) {
    SmartButton* button = nodes::button(picture, "", std::move(onClick));
    button->setPosition(at);
    parent->addChild(button, zorder::kListMark);
    return button;
}

// The scales multiply the picture's own size: callers pass the long measure along the line and 1
// across it.
void gridLine(eng::Node* parent, eng::Vec2 at, float scaleX, float scaleY) {
    eng::Sprite* line = nodes::sprite(parent, kLine, at, zorder::kListMark);
    line->setScaleX(scaleX);
    line->setScaleY(scaleY);
}

// Read from storage on each call, so the first picture and the later toggle work from the same
// value and no member has to be kept in step.
bool pushWanted() { return DataManager::getInstance()->loadData(keys::isPushUpOn(), keys::kIsPushUpOnDefault, true); }

}  // namespace

// Builds the tab from top to bottom. The share tile fixes the grid, the middle tile of the second
// row fixes the separator, and the separator fixes the list's height, so these steps cannot be
// reordered.
void GameScene::setupOtherNode() {
    const float W = Game::SCREEN_SIZE.x, H = Game::SCREEN_SIZE.y;
    const eng::Vec2 C = Game::SCREEN_CENTER;
    const float S = CommonFunction::getInstance()->getStatusBar();

    otherNode = eng::Node::create();
    addChild(otherNode, zorder::kTabContent);
    eng::Sprite* background = nodes::sprite(otherNode, "other/bg.jpg", C, zorder::kListMark);
    background->setScaleX(W);
    background->setScaleY(H);

    // This one picture sets the column and row steps for all five tiles, so their pictures need to
    // match its size.
    const eng::Size size = nodes::pictureSize("other/btn_other_twitter.jpg");
    const float w = size.width, h = size.height;
    // Wraps a member handler as a click callback. It holds the scene's plain pointer, which suits
    // buttons that live in the scene's own tree.
    auto on = [this](void (GameScene::*handler)(eng::Ref*)) {
        return [this, handler](eng::Ref* sender) { (this->*handler)(sender); };
    };
    // The top edge lies under the header and status bar. With a screen width of 640 and tiles 200
    // wide, share is centred at x = 120 and review at 520, leaving the middle of the first row
    // empty.
    SmartButton* share = tile(otherNode, "other/btn_other_twitter.jpg", {C.x - w, H - hub_bands::kHeader - S - h / 2},
                              on(&GameScene::tweetBtnCallback));
    SmartButton* review = tile(otherNode, "other/btn_other_review.jpg", share->getPosition() + eng::Vec2(2 * w, 0),
                               on(&GameScene::reviewBtnCallback));
    SmartButton* mail = tile(otherNode, "other/btn_other_mail.jpg", share->getPosition() - eng::Vec2(0, h),
                             on(&GameScene::emailBtnCallback));
    SmartButton* moreApps = tile(otherNode, "other/btn_other_moreApp.png", mail->getPosition() + eng::Vec2(w, 0),
                                 on(&GameScene::appBtnCallback));
    SmartButton* facebook = tile(otherNode, "other/btn_other_FB.jpg", moreApps->getPosition() + eng::Vec2(w, 0),
                                 on(&GameScene::fbBtnCallback));

    eng::Sprite* separator = nodes::sprite("other/list_border_other.png");
    const eng::Size separatorSize = separator->getContentSize();
    // Fits the separator to the screen width and is reused below as the scale of the reminder
    // switch. A picture without width gives 1 instead of a division by zero.
    const float k = separatorSize.width > 0 ? W / separatorSize.width : 1;
    separator->setScale(k);
    // The measured size is unscaled, so the height is multiplied by k. A separator 320 by 10 on a
    // 640 screen gets k = 2 and is centred 10 below the tiles.
    separator->setPosition(
        C.x, moreApps->getPositionY() - moreApps->getContentSize().height / 2 - separatorSize.height * k / 2);
    otherNode->addChild(separator, zorder::kListMark);

    const eng::Size frameSize = nodes::pictureSize("other/frame_push.png");
    const float frameScale = frameSize.width > 0 ? W / frameSize.width : 1;
    const eng::Size bannerSize = nodes::pictureSize("other/app_ads.png");
    const float viewHeight = separator->getPositionY() - separatorSize.height * k / 2 - 190;
    const float content = frameSize.height * frameScale + bannerSize.height + 50;
    // Content shorter than the view is raised to the view's height, which keeps the frame at the
    // top, since it is placed down from innerHeight.
    const float innerHeight = content < viewHeight ? viewHeight : content;
    auto* list =
        verticalList(otherNode, {W, viewHeight}, innerHeight, {C.x, hub_bands::kFooter}, zorder::kHeaderFooter);

    eng::Node* inner = list->getInnerContainer();
    // The centre lies one full frame height below the top, leaving a gap of half a frame. At a
    // scaled height of 100 in a content of 600 the frame covers 450 to 550.
    eng::Sprite* frame = nodes::sprite(inner, "other/frame_push.png",
                                       {C.x, innerHeight - frameSize.height * frameScale}, zorder::kListMark);
    frame->setScale(frameScale);
    // Kept as a member because pushBtnCallback changes its picture later.
    pushSwitch = nodes::sprite(pushWanted() ? kPushOn : kPushOff);
    pushSwitch->setScale(k);
    // The centre is one drawn width in from the right edge, so half a switch width stays free
    // beside it.
    pushSwitch->setPosition(frame->getPosition() + eng::Vec2(W / 2 - pushSwitch->getContentSize().width * k, 0));
    inner->addChild(pushSwitch, zorder::kListMark);
    // The sprite shows the state and this button takes the taps. Its own picture is hidden by zero
    // opacity, so it never has to follow the setting.
    SmartButton* pushArea = tile(inner, kPushOn, pushSwitch->getPosition(), on(&GameScene::pushBtnCallback));
    pushArea->setOpacity(0);
    SmartButton* sibling = nodes::button("other/app_ads.png", "other/app_ads.png", on(&GameScene::vmBtnCallback));
    // Half the drawn switch, half the banner and a gap of 20 are taken from the frame's centre,
    // which is also the switch's y.
    sibling->setPosition(frame->getPosition() -
                         eng::Vec2(0, pushSwitch->getContentSize().height * k / 2 + bannerSize.height / 2 + 20));
    inner->addChild(sibling, zorder::kListMark);

    gridLine(otherNode, {C.x, share->getPositionY() - h / 2}, W, 1);
    gridLine(otherNode, {C.x, mail->getPositionY() - h / 2}, W, 1);
    const float facebookHeight = facebook->getContentSize().height;
    // This is the border between the two tile rows. A vertical line centred here with twice the
    // tile height spans both of them.
    const float lineY = facebook->getPositionY() + facebookHeight / 2;
    gridLine(otherNode, {share->getPositionX() + w / 2, lineY}, 1, 2 * facebookHeight);
    // The right-hand line follows review's left edge, as the left-hand one follows share's right
    // edge.
    gridLine(otherNode, {review->getPositionX() - review->getContentSize().width / 2, lineY}, 1, 2 * facebookHeight);
}

void GameScene::tweetBtnCallback(eng::Ref*) {
    const std::string text = shareDescription(kShareDescriptions);
    const std::string link = "http://" + LocalizedString("SHARE_URL_AND", "ERROR");
    const std::string title = LocalizedString("APP_NAME", "ERROR");
    CommonFunction* bridge = CommonFunction::getInstance();
    // The bridge gets the content first and is then told to show it. The strings are named locals
    // so that their character pointers stay valid through both calls.
    bridge->setGameShareInfo(title.c_str(), text.c_str(), link.c_str(), "share.png");
    bridge->showGameShare();
}

void GameScene::reviewBtnCallback(eng::Ref*) { game->review(); }

void GameScene::emailBtnCallback(eng::Ref*) {
    CommonFunction* bridge = CommonFunction::getInstance();
    const std::string subject = LocalizedString("APP_NAME", "ERROR") + " Android v" + bridge->getPackageVersion();
    // Mail goes through the same setter as sharing, so the details must be set right before the
    // mail call or those of an earlier share could be used.
    bridge->setGameShareInfo(subject.c_str(), hub_text::kMailBody, "", "");
    bridge->showGameShareMail();
}

void GameScene::appBtnCallback(eng::Ref*) {
    // The banner and the web-view ads are taken away as well, because web views are drawn over the
    // screen and would cover what opens here.
    AdsManager::getInstance()->showMoreApp(this);
    moreAppsOpen = true;
    AdsManager::getInstance()->hideBanner();
    AdsManager::getInstance()->hideWebViewAds();
}

void GameScene::fbBtnCallback(eng::Ref*) {
    CommonFunction::getInstance()->showWebSite(LocalizedString("LINK_FB", "ERROR"));
}

void GameScene::vmBtnCallback(eng::Ref*) {
    // The same address serves for the check and the launch. The early return keeps the promotion
    // page from opening on top of the app.
    if (CommonFunction::getInstance()->isAppInstalled(kSiblingAppUrl)) {
        eng::Device::instance().openUrl(kSiblingAppUrl);
        return;
    }
    // An https page: the promotion server's secure host.
    const std::string& host = config::Configuration::instance().values().promotionLoginHost;
    // The parts are joined as they are, so any slash between host and path has to come from the
    // configured host or the redirect constant.
    eng::Device::instance().openUrl("https://" + host + kSiblingAppRedirect);
}

void GameScene::pushBtnCallback(eng::Ref*) {
    // The new state is the opposite of the stored one, not of the picture. Switching on only saves
    // the wish; no reminder is scheduled here.
    const bool on = !pushWanted();
    DataManager::getInstance()->saveData(keys::isPushUpOn(), on, true);
    // The reminders of the last background pass would still come: off means none from now.
    if (!on) NotificationManager::getInstance()->cancelAllNotifications();
    pushSwitch->setTexture(on ? kPushOn : kPushOff);
}
