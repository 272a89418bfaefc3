// The hub's friend list: the player's own entry under the profile caption,
// the number of friends, then one row per started conversation in slot
// order. Every entry opens the profile card.
#include "screens/home/game_scene.h"

#include <cstdio>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_view.h"
#include "screens/home/hub_texts.h"
#include "screens/home/profile_layer.h"
#include "screens/home/talk_list_rules.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/fonts.h"
#include "ui/hub_bands.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/vertical_list.h"
#include "ui/z_order.h"

namespace {

// Sizes the scrolled content and is handed to the scroll view as its key row height. The rows
// themselves are placed by the button picture's measured height, so the two have to agree when the
// picture changes.
constexpr float kFriendRowPitch = 90;
constexpr float kIconScale = 0.6f;
constexpr const char* kRowOff = "home/home_friend_off.png";
constexpr const char* kRowOn = "home/home_friend_on.png";
constexpr const char* kLine = "home/list_Border.png";

// A list line stretched over the screen width.
eng::Sprite* line(eng::Node* parent, eng::Vec2 at, int z) {
    eng::Sprite* sprite = nodes::sprite(parent, kLine, at, z);
    const float width = sprite->getContentSize().width;
    // A picture that reports no width keeps scale 1, which avoids a division by zero.
    sprite->setScaleX(width > 0 ? Game::SCREEN_SIZE.x / width : 1);
    return sprite;
}

// An icon drawn at 0.6 with its name beside it; the offsets use the unscaled width.
void person(eng::Node* parent, const std::string& icon, const std::string& name, float y, int iconZ) {
    eng::Sprite* picture = nodes::sprite(icon);
    const float width = picture->getContentSize().width;
    picture->setScale(kIconScale);
    // With a picture 100 wide the centre lands at x = 58, the icon drawn at 60 covers 28 to 88,
    // and the name starts at 58 + 50 = 108.
    picture->setPosition(width / 2 + 8, y);
    parent->addChild(picture, iconZ);
    nodes::label(parent, name, 23, nodes::kBlack, {0, 0.5f}, picture->getPosition() + eng::Vec2(width / 2, 0),
                 zorder::kListText);
}

// The letter is the partner's, so it is the opposite of the player's. The number counts from 1:
// character index 2 for a female player gives "M_03".
std::string friendIcon(bool playerFemale, int number) {
    char name[80];
    std::snprintf(name, sizeof name, "profile/prplfile_icon/prpfile_icon_%s_%02d.png", playerFemale ? "M" : "F",
                  number);
    return name;
}

}  // namespace

void GameScene::setupFriendNode(bool rebuild) {
    // Removing the node would delete a button that is still being pressed, so the request is only
    // noted and the present list stays as it is.
    if (rebuild && friendRowPressed) {
        friendRebuildPending = true;
        return;
    }
    friendRebuildPending = false;
    if (rebuild && friendNode) friendNode->removeFromParent(true);
    const float W = Game::SCREEN_SIZE.x, H = Game::SCREEN_SIZE.y;
    const eng::Vec2 C = Game::SCREEN_CENTER;
    // Any stored gender other than "F" is handled as male.
    const bool female = game->gender == "F";

    friendNode = eng::Node::create();
    // A rebuild can happen while another tab is showing, so visibility follows the current tab.
    friendNode->setVisible(currentTab == FriendTab);
    addChild(friendNode, zorder::kTabContent);
    auto* background = nodes::sprite(friendNode, kRowOff, C, zorder::kTabBackground);
    const float backgroundHeight = background->getContentSize().height;
    background->setScaleY(backgroundHeight > 0 ? H / backgroundHeight : 1);
    background->setColor(eng::Color3B::white());

    // The header's lower edge is the starting point of the layout: strip, player row, count and
    // list are each placed from the element above, so their order here matters.
    const float headerBottom = headerBar->getPositionY() - headerBar->getContentSize().height / 2;
    auto* strip =
        nodes::sprite(friendNode, "home/home_Border_profile.png", {C.x, headerBottom - 25}, zorder::kTabContent);
    const float stripWidth = strip->getContentSize().width;
    strip->setScaleX(stripWidth > 0 ? W / stripWidth : 1);
    strip->setScaleY(50);
    eng::Label* caption = nodes::label(hub_text::kProfileCaption, fonts::kRegular, 23);
    caption->setAnchorPoint({0, 1});
    caption->setPosition(30, strip->getPositionY() + 12);
    friendNode->addChild(caption, zorder::kListText);

    auto* group = eng::Node::create();
    // At the origin the group shares friendNode's coordinates, so the button's y also fits the
    // icon and name that are added to friendNode directly.
    group->setPosition(0, 0);
    friendNode->addChild(group, zorder::kTabContent);
    // Row 0 stands for the player; friends pass their slot plus one.
    SmartButton* player = nodes::button(kRowOff, kRowOn, [this](eng::Ref* sender) { profileBtnCallback(sender, 0); });
    trackPressed(player, &friendRowPressed);
    const float playerHeight = player->getContentSize().height;
    // Half the strip's 50 plus half the button puts the button's top edge on the strip's lower
    // edge.
    player->setPosition(strip->getPosition() - eng::Vec2(0, playerHeight / 2 + 25));
    group->addChild(player);
    const std::string name = DataManager::getInstance()->loadData(keys::myname(), "", true);
    person(friendNode, female ? "profile/prpfile_icon_F_player.png" : "profile/prpfile_icon_M_player.png", name,
           player->getPositionY(), zorder::kTabContent);

    eng::Sprite* line1 = line(friendNode, player->getPosition() - eng::Vec2(0, playerHeight / 2), zorder::kTabContent);
    char count[64];
    // The count is padded to three digits, so 7 reads "007"; text beyond the buffer is cut off.
    std::snprintf(count, sizeof count, "%s%03d%s", hub_text::kFriendsCaption, game->contCount,
                  hub_text::kFriendsCaptionEnd);
    nodes::label(friendNode, count, 25, nodes::kGray, {0, 0.5f}, {30, line1->getPositionY() - 30}, zorder::kListText);
    eng::Sprite* line2 = line(friendNode, line1->getPosition() - eng::Vec2(0, 50), zorder::kTabContent);

    const float viewHeight = line2->getPositionY() - 2.5f - hub_bands::kFooter;
    const float rows = kFriendRowPitch * static_cast<float>(game->contCount);
    // The content is never shorter than the view, so a few rows hang from the top instead of
    // sinking to the bottom. In a view of 500, three friends need 270 and get 500, while ten get
    // 900.
    const float innerHeight = rows < viewHeight ? viewHeight : rows;
    friendScroll =
        verticalList(friendNode, {W, viewHeight}, innerHeight, {C.x, hub_bands::kFooter}, zorder::kTabContent);
    friendScroll->setKeyRowHeight(kFriendRowPitch);

    eng::Node* list = friendScroll->getInnerContainer();
    float rowHeight = 0;
    int cursor = 0;
    // k numbers the rows and cursor walks the slots. With slots 0 and 2 started, row 0 takes slot
    // 0 and row 1 skips to slot 2. Running out of started slots ends the loop even if contCount is
    // higher.
    for (int k = 0; k < game->contCount; ++k) {
        while (cursor < kSlots && !talk_list::isStarted(*conversations[cursor])) ++cursor;
        if (cursor >= kSlots) break;
        const int slot = cursor++;
        const int c = game->appearOrder[slot];
        SmartButton* row =
            nodes::button(kRowOff, kRowOn, [this, slot](eng::Ref* sender) { profileBtnCallback(sender, slot + 1); });
        trackPressed(row, &friendRowPressed);
        // The first button's height serves all rows. At 90 in a content height of 900 the centres
        // are 855, 765 and so on downwards.
        if (k == 0) rowHeight = row->getContentSize().height;
        row->setPosition(C.x, innerHeight - rowHeight / 2 - rowHeight * static_cast<float>(k));
        list->addChild(row, zorder::kTabContent);
        person(list, friendIcon(female, c + 1), shortNames[c], row->getPositionY(), zorder::kListText);
        line(list, row->getPosition() - eng::Vec2(0, rowHeight / 2), zorder::kListText);
    }
}

// Takes the row numbers bound in setupFriendNode: 0 is the player, n is slot n - 1. The range
// check comes first because the number indexes appearOrder, and a rejected row leaves profileRow
// unchanged.
void GameScene::profileBtnCallback(eng::Ref*, int row) {
    if (row < 0 || row > kSlots) return;
    profileRow = row;
    if (row == 0)
        ProfileLayer::getInstance()->showProfile(this, true, 0);
    else
        ProfileLayer::getInstance()->showProfile(this, false, game->appearOrder[row - 1]);
}
