// The hub's gift tab: one icon per appearance slot in rows of three, two,
// three and two. A started partner shows its present with its full name, a
// new mark until its album was opened once and a complete mark after a good
// ending; the others show a lock and "???". An unlocked icon opens the album.
#include "screens/home/game_scene.h"

#include <cstdio>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "platform/common_function.h"
#include "screens/home/hub_texts.h"
#include "screens/home/talk_list_rules.h"
#include "screens/talk/gift_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

constexpr int kGoodEndingMotion = 80;
constexpr float kAlbumSlideSeconds = 0.1f;
constexpr const char* kLocked = "present/album_lock.png";
constexpr const char* kUnknownName = "???";

bool endedWell(const messageManager& talk) { return talk.isEnd && talk.motion >= kGoodEndingMotion; }

std::string presentIcon(bool playerFemale, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "present/Icon/present_icon_%s_%02d.png", playerFemale ? "M" : "F", number);
    return name;
}

// Icon positions from icon 0's size: rows of three, two, three and two, the
// rows of two centred between the columns.
void gridPositions(eng::Vec2 first, float stepX, float stepY, eng::Vec2 (&at)[GameScene::kSlots]) {
    at[0] = first;
    at[1] = at[0] + eng::Vec2(stepX, 0);
    at[2] = at[1] + eng::Vec2(stepX, 0);
    at[3] = {(at[0].x + at[1].x) / 2, at[0].y - stepY};
    at[4] = at[3] + eng::Vec2(stepX, 0);
    at[5] = {at[0].x, at[3].y - stepY};
    at[6] = at[5] + eng::Vec2(stepX, 0);
    at[7] = at[6] + eng::Vec2(stepX, 0);
    at[8] = {at[3].x, at[5].y - stepY};
    at[9] = at[8] + eng::Vec2(stepX, 0);
}

}  // namespace

void GameScene::setupGiftNode(bool rebuild) {
    if (rebuild && giftNode) giftNode->removeFromParent(true);
    const float W = Game::SCREEN_SIZE.x, H = Game::SCREEN_SIZE.y;
    const eng::Vec2 C = Game::SCREEN_CENTER;
    const bool tall = Game::isTallScreenSize();
    const bool tablet = CommonFunction::getInstance()->isTablet();
    const bool female = game->gender == "F";
    const std::string_view list = keys::partnerList(game->gender);
    DataManager& data = *DataManager::getInstance();

    giftNode = eng::Node::create();
    giftNode->setVisible(currentTab == GiftTab);
    addChild(giftNode, zorder::kTabContent);
    eng::Sprite* background = nodes::sprite(giftNode, "other/bg.jpg", C, zorder::kTabContent);
    background->setScaleX(W);
    background->setScaleY(H);

    SmartButton* icons[kSlots] = {};
    for (int i = 0; i < kSlots; ++i) {
        const int c = game->appearOrder[i];
        const std::string picture = talk_list::isStarted(*conversations[i]) ? presentIcon(female, c + 1) : kLocked;
        icons[i] = nodes::button(picture, picture, [this, c](eng::Ref* sender) { presentBtnCallback(sender, c); });
        if (!tall) icons[i]->setScale(0.8f);
        giftNode->addChild(icons[i], zorder::kListText);
    }
    const eng::Size first = icons[0]->getContentSize();
    const float stepX = static_cast<float>(static_cast<int>(first.width * (tablet ? 1.6f : 1.5f)));
    const float stepY = static_cast<float>(static_cast<int>(first.height * (tall ? 1.4f : tablet ? 1.1f : 1.0f)));
    const float headerBottom = headerBar->getPositionY() - headerBar->getContentSize().height / 2;
    eng::Vec2 at[kSlots];
    gridPositions({C.x - stepX, headerBottom - 15 - first.height / 2}, stepX, stepY, at);

    const float markOffset = tall ? 40 : 20;
    int unseen = 0;
    for (int i = 0; i < kSlots; ++i) {
        const int c = game->appearOrder[i];
        icons[i]->setPosition(at[i]);
        // Names and marks go by the icon as drawn: at 0.8 the unscaled size
        // left the names floating far below their icons, into the next row.
        const eng::Size size = icons[i]->getContentSize() * icons[i]->getScale();
        const bool started = talk_list::isStarted(*conversations[i]);
        nodes::label(giftNode, started ? fullNames[c] : kUnknownName, 20, nodes::kBlack, {0.5f, 0.5f},
                     at[i] - eng::Vec2(0, size.height / 2 + 20), zorder::kListText);
        if (!started) continue;
        if (!data.loadData(keys::giftSee(list, c), false, true)) {
            nodes::sprite(giftNode, "present/new.png", at[i] + eng::Vec2(size.width / 2, markOffset),
                          zorder::kListMark);
            ++unseen;
        }
        if (endedWell(*conversations[i]))
            nodes::sprite(giftNode, "present/complete.png", at[i] + eng::Vec2(size.width / 2, -markOffset),
                          zorder::kListMark);
    }
    giftBadge->setVisible(unseen > 0);
    giftBadgeCount->setVisible(unseen > 0);
    if (unseen > 0) giftBadgeCount->setString(std::to_string(unseen));
}

void GameScene::presentBtnCallback(eng::Ref*, int c) {
    int slot = 0;
    while (slot < kSlots && game->appearOrder[slot] != c) ++slot;
    if (slot == kSlots) slot = 0;
    const messageManager& talk = *conversations[slot];
    if (!talk_list::isStarted(talk) || c < 0 || c >= kSlots) return;
    DataManager::getInstance()->saveData(keys::giftSee(keys::partnerList(game->gender), c), true, true);
    eng::Scene* album = GiftScene::scene(c, shortNames[c], hub_text::kTitleGift, endedWell(talk));
    eng::Director::instance().replaceScene(eng::TransitionSlideInR::create(kAlbumSlideSeconds, album));
}
