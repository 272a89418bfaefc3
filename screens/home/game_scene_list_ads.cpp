// The web-view ads over the talk list's ad rows (rows 1, 5 and 9). A web view
// is drawn over the screen, not clipped by the list, so each slot is placed
// on its row as the list scrolls and taken away where its row would leave
// the list's visible part.
#include "ads/ads_manager.h"
#include "app/game.h"
#include "engine/widgets/scroll_view.h"
#include "screens/home/game_scene.h"
#include "screens/home/talk_list_rules.h"
#include "ui/hub_bands.h"

namespace {

constexpr float kPitch = talk_list::kRowPitch;

// The slots of the first, second and third ad row for the player's gender.
const int* listAdSlots(const std::string& gender) {
    static constexpr int kMale[3] = {2, 3, 4};
    static constexpr int kFemale[3] = {5, 6, 7};
    return gender == "F" ? kFemale : kMale;
}

}  // namespace

void GameScene::showNativeAds() {
    const int* slots = listAdSlots(game->gender);
    for (int k = 0; k < talk_list::adRowCount(game->contCount); ++k)
        AdsManager::getInstance()->showWebViewAds(this, slots[k]);
}

void GameScene::hideNativeAds() {
    const int* slots = listAdSlots(game->gender);
    for (int k = 0; k < 3; ++k) AdsManager::getInstance()->hideWebViewAds(slots[k]);
}

void GameScene::moveNativeAds() {
    if (!talkScroll) return;
    AdsManager* ads = AdsManager::getInstance();
    const int* slots = listAdSlots(game->gender);
    const int adRows = talk_list::adRowCount(game->contCount);
    const float visibleHeight = talkScroll->getContentSize().height;
    // How far the list is scrolled down from its top.
    const float s =
        talkScroll->getInnerContainerSize().height - visibleHeight + talkScroll->getInnerContainerPosition().y;
    const int v = static_cast<int>(visibleHeight);
    // Rows that fit on the screen beside the first: fewer than five means the
    // second and third ad rows start below the list's visible part.
    const float fit = (Game::SCREEN_SIZE.y - hub_bands::kFooter - hub_bands::kHeader) / kPitch - 1;
    const float cut = static_cast<float>(v % static_cast<int>(kPitch));
    auto place = [&](int slot, bool shown, float offset) {
        if (!shown) return ads->hideWebViewAds(slot);
        ads->showWebViewAds(this, slot);
        ads->setWebviewPos(slot, offset);
    };
    place(slots[0], s < kPitch, s);
    if (adRows >= 2) {
        const float c = fit < 5 ? kPitch - cut : -1;
        place(slots[1], s < 5 * kPitch && s >= c, s - c);
    }
    if (adRows >= 3) {
        const float d = fit < 5 ? 5 * kPitch - cut : 10 * kPitch - static_cast<float>(v);
        place(slots[2], s >= d, s - d);
    }
}
