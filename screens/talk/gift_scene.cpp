// GiftScene; see gift_scene.h. The album and the story share the scene
// values, the banner and the per-frame counters; each mode builds its own
// nodes once, in init.
#include "screens/talk/gift_scene.h"

#include <cstdio>

#include "ads/ads_manager.h"
#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/actions/interval_actions.h"
#include "engine/input/key_code.h"
#include "engine/scene/capture.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/widgets/label.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/page_view.h"
#include "platform/common_function.h"
#include "screens/home/game_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/click_blocker.h"
#include "ui/fonts.h"
#include "ui/hub_bands.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/screenshot_share.h"
#include "ui/smart_button.h"

namespace {

constexpr int kContentZ = 3005;
constexpr int kGroupZ = 3005;
// This footer and the status strip hang on contentRoot, not on the sliding groups, so they stay in
// place when a tap hides the bars. It lies above the page view at 3003 and below the translucent
// bars.
constexpr int kOpaqueFooterZ = 3004;
constexpr int kBarZ = 3005;
constexpr int kHeaderItemZ = 3006;
constexpr int kFooterItemZ = 3006;
constexpr int kPageViewZ = 3003;
constexpr int kPageTapZ = 3004;
constexpr int kPagePictureZ = 3003;
constexpr int kStoryZ = 3009;
constexpr int kGiftTab = 2;
constexpr float kBarSlideSeconds = 0.2f;
constexpr float kBackSlideSeconds = 0.1f;
constexpr float kBandDropSeconds = 0.5f;
constexpr float kTabletPictureScale = 0.8f;
constexpr float kShortScreenStoryScale = 0.9f;
// The picture width that fills the screen exactly at scale 1. A screen 640 units wide would give a
// scale of 640 / 768, about 0.83.
constexpr float kAlbumPictureWidth = 768;
constexpr const char* kIndicatorOn = "present/illust/indicator_on.png";
constexpr const char* kIndicatorOff = "present/illust/indicator_off.png";
constexpr const char* kHappyEnd = "-HAPPY END-";
constexpr const char* kNameMark = "{name}";
// Offsets for a whole group, not for its items: the items hold screen coordinates and the group
// rests at 0,0, so moving the group shifts them all together.
const eng::Vec2 kHiddenHeader{0, hub_bands::kHeader};
const eng::Vec2 kHiddenFooter{0, -hub_bands::kFooter};

// The number is padded by the patterns to two digits, so character index 0 with letter M gives
// massage_profile_M_01.png. A result longer than 95 characters is cut to fit the buffer.
std::string picturePath(const char* pattern, const char* letter, int number) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, letter, number);
    return name;
}

std::string replaceAll(std::string text, const std::string& mark, const std::string& value) {
    // The search goes on behind the inserted value, so a player name that itself contains the mark
    // is not replaced again and the loop ends. The mark must not be empty.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

int GiftScene::myNo = 0;
std::string GiftScene::myName;
std::string GiftScene::frontPageName;
bool GiftScene::isFinished = false;

eng::Scene* GiftScene::scene(int no, const std::string& name, const std::string& caption, bool finished) {
    // The statics must be set before create, because init reads the caption to choose the mode and
    // the builders read the rest.
    myNo = no;
    myName = name;
    frontPageName = caption;
    isFinished = finished;
    eng::Scene* scene = eng::Scene::create();
    scene->setName("GiftScene");
    if (GiftScene* layer = create()) scene->addChild(layer);
    return scene;
}

GiftScene* GiftScene::create() { return eng::makeAutoreleased<GiftScene>(); }

const char* GiftScene::partnerLetter() {
    const Game* game = Game::getInstance();
    return game->gender == "F" ? "M" : "F";
}

// Builds one mode only, so the node pointers of the other mode stay null. Code shared by both
// modes, such as update and closeBtnCallback, must not touch them without a check.
bool GiftScene::init() {
    if (!eng::Layer::init()) return false;
    setName("GiftScene");
    adsManager = AdsManager::getInstance();
    if (frontPageName.empty())
        setupStoryNode();
    else
        setupGiftNode();
    // Starting at zero makes the album ignore taps on the bars for its first half second. In story
    // mode typePage has already set typingTotal, so the typing clock starts here.
    tapCooldown = 0;
    typingElapsed = 0;
    if (!Game::isJapaneseDevice())
        adsManager->showBanner("Banner");
    else
        adsManager->showBanner(Game::getInstance()->gender == "F" ? "1" : "0");
    scheduleUpdate();
    return true;
}

// Drives the two clocks that the tap handlers compare against. tapCooldown stops growing once it
// has passed 1, well above the 0.5 it is tested for; typingElapsed runs until it reaches
// typingTotal, which stays 0 in the album.
void GiftScene::update(float dt) {
    // Asked every frame, since the picture has to wait for a frame after the slide. It returns at
    // once in story mode and after the picture is loaded.
    loadGiftPicture();
    adsManager->update(dt, this);
    if (tapCooldown <= 1) tapCooldown += dt;
    if (typingTotal > typingElapsed) typingElapsed += dt;
    Game::getInstance()->imobileWithDelate(dt);
}

// --- album

void GiftScene::setupGiftNode() {
    const eng::Vec2 size = Game::SCREEN_SIZE;
    const eng::Vec2 centre = Game::SCREEN_CENTER;
    const float statusBar = CommonFunction::getInstance()->getStatusBar();

    contentRoot = eng::Node::create();
    addChild(contentRoot, kContentZ);
    headerGroup = eng::Node::create();
    contentRoot->addChild(headerGroup, kGroupZ);
    footerGroup = eng::Node::create();
    contentRoot->addChild(footerGroup, kGroupZ);

    eng::Sprite* opaqueFooter = nodes::sprite("footer/footer_bg.png");
    const float footerH = opaqueFooter->getContentSize().height;
    opaqueFooter->setPosition(centre.x, footerH / 2);
    contentRoot->addChild(opaqueFooter, kOpaqueFooterZ);

    eng::Sprite* statusStrip = nodes::sprite("home/header_bg.png");
    const float headerH = statusStrip->getContentSize().height;
    statusStrip->setPosition(centre.x, size.y - statusBar);
    // The strip becomes two status bars high and is centred one status bar below the top, so it
    // reaches exactly to the screen edge. With a bar of 40 it covers the top 80 units. The test
    // avoids dividing by the height of an empty picture.
    if (headerH > 0) statusStrip->setScaleY(2 * statusBar / headerH);
    contentRoot->addChild(statusStrip, kBarZ);

    eng::Sprite* header =
        nodes::sprite(headerGroup, "home/header_bg.png", {centre.x, size.y - headerH / 2 - statusBar}, kBarZ);
    header->setOpacity(127);

    // An invisible tap area, widened so that the small arrow is easy to hit.
    SmartButton* back = nodes::button("talk/btn_back.png", [this](eng::Ref* s) { closeBtnCallback(s); });
    back->setPosition(100, header->getPositionY() - 7);
    back->setOpacity(0);
    back->setScaleX(2.5f);
    headerGroup->addChild(back, kHeaderItemZ);
    pressOnKey(this, eng::KeyCode::Escape, [back] { return back; });

    // The arrow the player sees is a separate sprite, 60 units left of the invisible button's
    // centre: 100 - 60 = 40. The caption then starts 30 further right, at 70.
    eng::Sprite* arrow =
        nodes::sprite(headerGroup, "talk/btn_back_backup.png", back->getPosition() - eng::Vec2{60, 0}, kHeaderItemZ);

    eng::Label* caption = nodes::label(frontPageName, fonts::kRegular, 20);
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(arrow->getPositionX() + 30, header->getPositionY() - 10);
    headerGroup->addChild(caption, kHeaderItemZ);

    eng::Label* name = nodes::label(myName, fonts::kBold, 25);
    name->setAnchorPoint({0.5f, 0.5f});
    name->setPosition(header->getPositionX(), caption->getPositionY());
    headerGroup->addChild(name, kHeaderItemZ);

    // If the picture button cannot be made, a plain one takes its place, so the calls below have
    // an object to work on.
    SmartButton* share = SmartButton::create("present/btn_twitter.png", "", "", eng::ui::Widget::TextureResType::Local);
    if (!share) share = SmartButton::create();
    share->addClickEventListener([this](eng::Ref* s) { tweetBtnCallback(s); });
    share->setPosition(size.x - 40, caption->getPositionY());
    headerGroup->addChild(share, kHeaderItemZ);

    eng::Sprite* footer = nodes::sprite(footerGroup, "footer/footer_bg.png", {centre.x, footerH / 2}, kFooterItemZ);
    footer->setOpacity(127);

    firstIndicator =
        nodes::sprite(footerGroup, kIndicatorOn, {isFinished ? centre.x - 50 : centre.x, 150}, kFooterItemZ);
    // Stays null without the gift page; pageViewCallback relies on isFinished before it uses this
    // pointer.
    secondIndicator =
        isFinished ? nodes::sprite(footerGroup, kIndicatorOn, {centre.x + 50, 150}, kFooterItemZ) : nullptr;

    pageView = eng::ui::PageView::create();
    pageView->setContentSize({size.x, size.y});
    pageView->setAnchorPoint({0.5f, 0.5f});
    pageView->setPosition(centre - eng::Vec2{0, statusBar});
    pageView->setSwallowTouches(true);
    contentRoot->addChild(pageView, kPageViewZ);

    const float k = size.x / kAlbumPictureWidth;
    const bool tablet = CommonFunction::getInstance()->isTablet();
    const char* letter = partnerLetter();
    const std::string pictures[2] = {
        picturePath("massage_profile/massage_profile_%s_%02d.png", letter, myNo + 1),
        picturePath("present/gift/massage_profile2_%s_%02d.png", letter, myNo + 1),
    };
    const int pages = isFinished ? 2 : 1;
    for (int i = 0; i < pages; ++i) {
        eng::ui::Layout* box = eng::ui::Layout::create();
        box->setContentSize({size.x, size.y});
        // An invisible blocker lies over the picture of each page and turns a tap anywhere on it
        // into a toggle of the bars. It may be null, in which case the page simply has no tap
        // area.
        if (SmartButton* tap =
                createClickBlocker("profile/bg_blackout.png", [this](eng::Ref* s) { headerBtnCallback(s); })) {
            tap->setOpacity(0);
            box->addChild(tap, kPageTapZ);
        }
        // The gift page is off screen until a swipe: its picture is decoded
        // once the slide in is over and the hub's pictures have gone.
        eng::Sprite* picture = i == 0 ? nodes::sprite(pictures[i]) : eng::Sprite::create();
        // The scale has to be set before placing, because placeAlbumPicture works with the scaled
        // height.
        picture->setScale(tablet ? kTabletPictureScale : k);
        placeAlbumPicture(*picture);
        box->addChild(picture, kPagePictureZ);
        pageView->insertPage(box, i);
        // Remembered for loadGiftPicture, which fills in the texture later. The file name is
        // copied because the pictures array ends with this method.
        if (i == 1) {
            giftPicture = picture;
            giftPictureFile = pictures[i];
        }
    }
    pageView->addEventListener([this](eng::Ref* s, int type) { pageViewCallback(s, type); });
    pageIndex = 0;
}

void GiftScene::placeAlbumPicture(eng::Sprite& picture) {
    const float h = picture.getContentSize().height;
    const float statusBar = CommonFunction::getInstance()->getStatusBar();
    // Half the scaled height is subtracted so that the top edge, not the centre, meets the status
    // bar. With a screen height of 1136, a picture of 900 at scale 0.8 and a bar of 40, the centre
    // is 1136 - 360 - 40 = 736 and the top edge 1096.
    picture.setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.y - h * picture.getScale() / 2 - statusBar);
}

void GiftScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    // Releases loadGiftPicture: until now the field held the largest value, which no frame count
    // exceeds.
    slideEndedFrame = eng::Director::instance().getTotalFrames();
}

void GiftScene::loadGiftPicture() {
    // The frame the slide ended in still lets the hub go; the next one decodes.
    if (!giftPicture || eng::Director::instance().getTotalFrames() <= slideEndedFrame) return;
    giftPicture->setTexture(giftPictureFile);
    // The sprite was first placed while it was still empty, so its position has to be worked out
    // again from the real height.
    placeAlbumPicture(*giftPicture);
    // Ends the loading for good; the sprite itself lives on in its page.
    giftPicture = nullptr;
}

void GiftScene::headerBtnCallback(eng::Ref*) {
    // The cooldown of 0.5 seconds must stay longer than the 0.2 second slide. The test below takes
    // any footer position other than exactly 0 as hidden, so a tap accepted in mid-slide would
    // misread the bars.
    if (tapCooldown < kTapCooldown) return;
    tapCooldown = 0;
    if (footerGroup->getPositionY() != 0) {
        headerGroup->runAction(eng::MoveTo::create(kBarSlideSeconds, {0, 0}));
        footerGroup->runAction(eng::MoveTo::create(kBarSlideSeconds, {0, 0}));
    } else {
        headerGroup->runAction(eng::MoveTo::create(kBarSlideSeconds, kHiddenHeader));
        footerGroup->runAction(eng::MoveTo::create(kBarSlideSeconds, kHiddenFooter));
    }
}

void GiftScene::pageViewCallback(eng::Ref*, int type) {
    // Only event 0 is handled, and without the gift page there is no second indicator to change.
    if (type != 0 || !isFinished) return;
    pageIndex = pageView->getCurrentPageIndex();
    // The lit indicator sits on the side the player swipes towards.
    const bool onGiftPage = pageIndex == 1;
    firstIndicator->setTexture(onGiftPage ? kIndicatorOn : kIndicatorOff);
    secondIndicator->setTexture(onGiftPage ? kIndicatorOff : kIndicatorOn);
}

// --- story

void GiftScene::setStoryString() {
    // The content lists are named by the player's gender code, as the scripts are.
    const std::string list = Game::getInstance()->gender == "F" ? "F" : "M";
    const std::string player = DataManager::getInstance()->loadData(keys::myname(), "", true);
    const std::vector<std::string>& epilogue = ContentLibrary::instance().character(list, myNo).epilogue;
    int count = 0;
    for (std::string& page : storyPages) page.clear();
    for (const std::string& page : epilogue) {
        if (count == kMaxStoryPages) break;
        storyPages[count++] = replaceAll(page, kNameMark, player);
    }
    // An empty epilogue still gives page 0, which is blank, so the story has a valid page to show
    // and the next tap leads to the closing mark.
    lastStoryPage = count > 0 ? count - 1 : 0;
}

void GiftScene::setupStoryNode() {
    const eng::Vec2 size = Game::SCREEN_SIZE;
    const eng::Vec2 centre = Game::SCREEN_CENTER;
    setStoryString();

    contentRoot = eng::Node::create();
    addChild(contentRoot, kContentZ);

    eng::Sprite* picture =
        nodes::sprite(contentRoot, picturePath("present/gift/massage_profile2_%s_%02d.png", partnerLetter(), myNo + 1),
                      centre, kStoryZ);
    if (!Game::isTallScreenSize()) picture->setScale(kShortScreenStoryScale);

    storyBackdrop = nodes::sprite("footer/footer_bg.png");
    const float h = storyBackdrop->getContentSize().height;
    // Doubled, the band is 2h high and, centred at h, stands exactly on the bottom edge.
    storyBackdrop->setScaleY(2);
    storyBackdrop->setOpacity(127);
    storyBackdrop->setPosition(centre.x, h);
    contentRoot->addChild(storyBackdrop, kStoryZ);

    if (SmartButton* tap =
            createClickBlocker("profile/bg_blackout.png", [this](eng::Ref* s) { storyBtnCallback(s); })) {
        tap->setOpacity(0);
        contentRoot->addChild(tap, kStoryZ);
    }

    pageIndex = 0;
    storyLabel = nodes::label(storyPages[0], fonts::kRegular, 23, {size.x - 60, 2 * h - 10});
    storyLabel->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    storyLabel->setAnchorPoint({0, 1});
    // The label hangs from its top left corner, 30 units below the band's upper edge. With h = 100
    // the band covers 0 to 200 and the text starts at 170.
    storyLabel->setPosition(30, storyBackdrop->getPositionY() + h - 30);
    contentRoot->addChild(storyLabel, kStoryZ);

    letterFade = kLetterFade;
    typePage();
}

// Letters appear one after another because each one's delay is the sum of the fades before it: at
// 0.05 seconds per letter, the third starts at 0.10 and 40 letters take 2 seconds. The label must
// already hold the page's text.
void GiftScene::typePage() {
    float delay = 0;
    for (int i = 0; i < storyLabel->getStringLength(); ++i) {
        eng::Sprite* letter = storyLabel->getLetter(i);
        // Positions without a letter sprite add no delay, so they cause no pause in the typing.
        if (!letter) continue;
        letter->setOpacity(0);
        letter->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(letterFade)));
        delay += letterFade;
    }
    typingTotal = delay;
}

void GiftScene::storyBtnCallback(eng::Ref*) {
    // Several taps in one frame count once, so that no page is turned before it was drawn.
    const uint64_t frame = eng::Director::instance().getTotalFrames();
    if (frame == lastTapFrame) return;
    lastTapFrame = frame;

    // A tap does one of four things, tested in this order: finish the typing, turn to the next
    // page, show the closing mark, or leave.
    if (typingTotal > typingElapsed) {
        for (int i = 0; i < storyLabel->getStringLength(); ++i) {
            if (eng::Sprite* letter = storyLabel->getLetter(i)) {
                // The waiting fade has to be stopped first, or it would still run and change the
                // opacity set here.
                letter->stopAllActions();
                letter->setOpacity(255);
            }
        }
        // Marks the page as fully typed, so the next tap goes on to the following branch.
        typingElapsed = typingTotal;
    } else if (pageIndex < lastStoryPage) {
        // The clock restarts before typePage sets the new total; otherwise the time spent on the
        // last page would count towards this one.
        typingElapsed = 0;
        pageIndex += 1;
        storyLabel->setString(storyPages[pageIndex]);
        typePage();
    } else if (pageIndex == lastStoryPage) {
        // Moves the index one past the last page, which sends the next tap to the closing branch.
        // With three pages lastStoryPage is 2 and the index becomes 3, so it must not be used to
        // read storyPages from here on.
        pageIndex += 1;
        storyLabel->setVisible(false);
        // The content size ignores the scale, so h is half of the band's drawn height. The band
        // sinks by h and its upper edge comes to rest at h, while the mark stays at h - 30, just
        // inside it.
        const float h = storyBackdrop->getContentSize().height;
        eng::Label* mark = nodes::label(kHappyEnd, fonts::kRegular, 23);
        mark->setAnchorPoint({0.5f, 1});
        mark->setPosition(Game::SCREEN_CENTER.x, storyBackdrop->getPositionY() - 30);
        contentRoot->addChild(mark, kStoryZ);
        storyBackdrop->runAction(eng::MoveBy::create(kBandDropSeconds, {0, -h}));
    } else {
        closeBtnCallback(nullptr);
    }
}

// --- leaving and sharing

void GiftScene::closeBtnCallback(eng::Ref*) {
    eng::Director& director = eng::Director::instance();
    // The caption also tells how the scene was entered. The story was pushed over the chat and is
    // popped; the album replaced the hub, so a new hub is built in its place.
    if (frontPageName.empty()) {
        DataManager* data = DataManager::getInstance();
        const int asked = data->loadData(keys::reviewSee(), 0, true);
        // Anything but "ask" or "asked" (an unreadable value too) counts as never asked.
        if (asked != 1 && asked != 2) data->saveData(keys::reviewSee(), 1, true);
        director.popScene();
    } else {
        director.replaceScene(eng::TransitionSlideInL::create(kBackSlideSeconds, GameScene::scene(kGiftTab)));
    }
}

void GiftScene::tweetBtnCallback(eng::Ref*) {
    // The callback captures nothing and calls a static method, so it does not depend on this layer
    // still existing when the capture is done.
    eng::captureScreen([](bool ok, const std::string& file) { shareCapscreen(ok, file); }, kCaptureFile);
}

// Hands over to the free function of the same name. The leading :: is needed, since inside the
// class the plain name finds this two-argument member.
void GiftScene::shareCapscreen(bool succeeded, const std::string& file) {
    ::shareCapscreen(succeeded, file, kGiftAlbumDescriptions);
}
