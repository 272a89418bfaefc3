// The hub's header bar with its title, and the footer with the four tab
// buttons, their highlights and the two count badges; Ctrl+1..Ctrl+4 press
// the tab buttons. On a tablet the tab buttons grow so that four of them
// span the screen width.
#include "screens/home/game_scene.h"

#include "app/game.h"
#include "engine/input/key_code.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "platform/common_function.h"
#include "ui/fonts.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

// Used twice: for the header bar itself and, stretched, for the strip behind the status bar.
constexpr const char* kHeaderPicture = "home/header_bg.png";
constexpr const char* kBadgePicture = "footer/footer_batch.png";
constexpr const char* kDigits = "talk/nam_talk_batch.png";
// Size of one digit's cell in the picture, in pixels; the label cuts the picture into such cells,
// beginning with '0'.
constexpr int kDigitWidth = 17, kDigitHeight = 26;
constexpr float kBadgeDigitScale = 0.8f;

// The pressed picture serves a second time as the highlight of the chosen tab.
struct TabPictures {
    const char* normal;
    const char* pressed;
};
constexpr TabPictures kTabPictures[GameScene::kTabs] = {
    {"footer/btn_footer_friend_off.png", "footer/btn_footer_friend_on.png"},
    {"footer/btn_footer_talk_off.png", "footer/btn_footer_talk_on.png"},
    {"footer/btn_footer_present_off.png", "footer/btn_footer_present_on.png"},
    {"footer/btn_footer_other_off.png", "footer/btn_footer_other_on.png"},
};

// A hidden badge beside the top-right of a tab button, with its digit label on it.
void placeBadge(eng::Node* footer, eng::Vec2 button, eng::Sprite*& badge, eng::LabelAtlas*& count) {
    // badge and count are references to the hub's own fields, so the hub can later show, hide and
    // fill what is created here.
    badge = nodes::sprite(kBadgePicture);
    const eng::Size size = badge->getContentSize();
    // The offset comes from the badge's own size and does not grow with the button: a 40 by 40
    // badge sits 40 to the right of the button's centre and 32 above it.
    badge->setPosition(button + eng::Vec2(size.width, 0.8f * size.height));
    badge->setVisible(false);
    footer->addChild(badge, zorder::kBadge);
    count = eng::LabelAtlas::create("0", kDigits, kDigitWidth, kDigitHeight, '0');
    // Centred on its position, so the number stays in the middle of the badge whatever its width.
    count->setAnchorPoint({0.5f, 0.5f});
    count->setScale(kBadgeDigitScale);
    count->setPosition(badge->getPosition());
    count->setVisible(false);
    footer->addChild(count, zorder::kBadge);
}

}  // namespace

void GameScene::setupFooterNode() { setupFooterNode(CommonFunction::getInstance()->isTablet()); }

// Adds a new footer layer without removing an earlier one, so it is called once per hub, from
// init(). It must come before the first tab choice, which sets the title and a highlight, and
// setupDialog builds its dialog on this layer.
void GameScene::setupFooterNode(bool tablet) {
    const float W = Game::SCREEN_SIZE.x, H = Game::SCREEN_SIZE.y;
    const eng::Vec2 C = Game::SCREEN_CENTER;
    const float S = CommonFunction::getInstance()->getStatusBar();

    footerLayer = eng::Node::create();
    addChild(footerLayer, zorder::kHeaderFooter);

    auto* footerBg = nodes::sprite("footer/footer_bg.png");
    const float footerHeight = footerBg->getContentSize().height;
    footerBg->setPosition(C.x, footerHeight / 2);
    footerLayer->addChild(footerBg, zorder::kHeaderFooter);

    auto* group = eng::Node::create();
    // At the origin, positions inside the group equal those in footerLayer. The highlights and
    // badges rely on this: they take over the buttons' positions although they are children of
    // footerLayer.
    group->setPosition(0, 0);
    footerLayer->addChild(group, zorder::kHeaderFooter);
    SmartButton* buttons[kTabs] = {};
    for (int tab = 0; tab < kTabs; ++tab) {
        buttons[tab] = nodes::button(kTabPictures[tab].normal, kTabPictures[tab].pressed,
                                     [this, tab](eng::Ref* sender) { ChangeNodeBtnCallback(sender, tab); });
        group->addChild(buttons[tab]);
        // Ctrl and the tab's number press its button, unless a chat covers the footer.
        pressOnKey(footerLayer, eng::KeyCode::ctrlDigit(tab + 1),
                   [this, button = buttons[tab]]() -> eng::Node* { return chatOpen ? nullptr : button; });
    }
    // The first button's size stands for all four, so the tab pictures need equal sizes.
    const eng::Size button0 = buttons[0]->getContentSize();
    // The formula comes down to W / (4 * width). With W = 768 and buttons 160 wide it gives 128 *
    // 0.25 / 160 + 1 = 1.2, so each button takes 192 and four fill 768. A phone keeps the
    // pictures' own size.
    const float scale = tablet ? (W - 4 * button0.width) * 0.25f / button0.width + 1 : 1;
    const float step = button0.width * scale;
    for (int tab = 0; tab < kTabs; ++tab) {
        buttons[tab]->setScale(scale);
        // Centres lie half a step in and then a step apart, 96, 288, 480 and 672 for a step of
        // 192. The scaled button's top edge meets the top of the footer.
        buttons[tab]->setPosition(step / 2 + step * static_cast<float>(tab), footerHeight - button0.height * scale / 2);
    }

    auto* statusStrip = nodes::sprite(kHeaderPicture);
    const float stripHeight = statusStrip->getContentSize().height;
    // Stretched to twice the status bar's height and centred S below the top, the strip covers the
    // top 2 * S of the screen. With S = 20 and a picture 80 high the scale is 0.5, giving 40. A
    // picture without height gets 0 instead of a division by zero.
    statusStrip->setScaleY(stripHeight > 0 ? 2 * S / stripHeight : 0);
    statusStrip->setPosition(C.x, H - S);
    group->addChild(statusStrip, zorder::kListText);

    headerBar = nodes::sprite(kHeaderPicture);
    // The bar's top edge lies S below the screen's top, under the status bar: with H = 1136, S =
    // 20 and a bar 88 high, its centre is at 1072.
    headerBar->setPosition(C.x, H - headerBar->getContentSize().height / 2 - S);
    footerLayer->addChild(headerBar, zorder::kHeaderFooter);

    // Left empty here; showTab writes the title of the chosen tab.
    titleLabel = nodes::label("", fonts::kBold, 30);
    titleLabel->setAnchorPoint({0.5f, 0.5f});
    titleLabel->setPosition(headerBar->getPosition() - eng::Vec2(0, 8));
    footerLayer->addChild(titleLabel, zorder::kHeaderFooter);

    // Each highlight lies exactly over its button, with the same scale and position, so this loop
    // needs the buttons laid out already. All start hidden, and showTab reveals the one that is
    // chosen.
    for (int tab = 0; tab < kTabs; ++tab) {
        tabHighlights[tab] = nodes::sprite(kTabPictures[tab].pressed);
        tabHighlights[tab]->setScale(scale);
        tabHighlights[tab]->setPosition(buttons[tab]->getPosition());
        tabHighlights[tab]->setVisible(false);
        footerLayer->addChild(tabHighlights[tab], zorder::kBadge);
    }
    // Both badges stay hidden until there is something to count; update() hides the talk badge
    // again when no conversation has a message ready.
    placeBadge(footerLayer, buttons[TalkTab]->getPosition(), talkBadge, talkBadgeCount);
    placeBadge(footerLayer, buttons[GiftTab]->getPosition(), giftBadge, giftBadgeCount);
}
