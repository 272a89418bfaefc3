// The hub's talk list: one row per started conversation, newest first, with
// rows left free for web-view ads and, while offered, the video offer row on
// top; the unread markers and the talk-tab badge; opening a chat.
#include "screens/home/game_scene.h"

#include <algorithm>
#include <cstdio>

#include "app/game.h"
#include "conversation/message_manager.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_view.h"
#include "screens/home/hub_texts.h"
#include "screens/home/talk_list_rules.h"
#include "screens/talk/talk_layer.h"
#include "ui/hub_bands.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/vertical_list.h"
#include "ui/z_order.h"

namespace {

constexpr float kChatSlideSeconds = 0.15f;
// How long a reminder's partner who has not appeared yet is waited for.
constexpr float kPendingChatSeconds = 3;
// This picture's height is also the row height used to place every row of the list.
constexpr const char* kRowOff = "talk/talk_friend_off.png";
constexpr const char* kRowOn = "talk/talk_friend_on.png";
constexpr const char* kRowLine = "home/list_Border.png";
constexpr const char* kRowBadge = "talk/talk_batch.png";
constexpr const char* kDigits = "talk/nam_talk_batch.png";
// Cell size in the digit picture, whose first cell is '0'. A new digit picture needs the same grid
// or new values here.
constexpr int kDigitWidth = 17, kDigitHeight = 26;
constexpr float kNameSize = 23, kPreviewSize = 20;
constexpr float kPreviewLineSpacing = -5;

// Where the rows of one build go and how tall they are.
struct RowFrame {
    // Borrowed from the node tree and valid for the current build only, since a rebuild removes
    // the old list.
    eng::ui::ScrollView* list;
    float innerHeight;
    float buttonHeight;
    float width;
};

// Gives the centre of a row counted from the top, cut to a whole number. With a content of 600 and
// rows of 95, row 0 is at 552.5, cut to 552.
float rowY(const RowFrame& frame, int row) {
    return static_cast<float>(
        static_cast<int>(frame.innerHeight - frame.buttonHeight * (static_cast<float>(row) + 0.5f)));
}

// The row button and the line under it; the row's parts are placed on the button's y.
SmartButton* rowBase(const RowFrame& frame, int row, eng::ui::Widget::ClickCallback onClick, bool* pressed) {
    SmartButton* button = nodes::button(kRowOff, kRowOn, std::move(onClick));
    // The flag is written through this pointer for as long as the button lives, so it has to be a
    // member of the scene and not a local.
    trackPressed(button, pressed);
    button->setPosition(Game::SCREEN_CENTER.x, rowY(frame, row));
    frame.list->addChild(button, zorder::kListRow);
    auto* line = nodes::sprite(kRowLine);
    const float lineWidth = line->getContentSize().width;
    line->setScaleX(lineWidth > 0 ? static_cast<float>(static_cast<int>(frame.width / lineWidth)) : 1);
    line->setPosition(button->getPosition() - eng::Vec2(0, button->getContentSize().height / 2));
    frame.list->addChild(line, zorder::kListText);
    return button;
}

// The partner's icon, name and preview of a row; returns the preview label.
eng::Label* rowPartner(const RowFrame& frame, float y, const std::string& icon, const std::string& name,
                       const std::string& preview) {
    eng::Node* list = frame.list->getInnerContainer();
    auto* picture = nodes::sprite(icon);
    const float iconWidth = picture->getContentSize().width;
    picture->setPosition(iconWidth / 2 + 10, y);
    list->addChild(picture, zorder::kListText);
    // Name and preview share this point: the name's bottom left and the preview's top left are
    // anchored to it, so they sit above and below the row's middle. An icon 80 wide is centred at
    // x = 50 and the text starts at 100.
    const eng::Vec2 namePosition = picture->getPosition() + eng::Vec2(iconWidth / 2 + 10, 0);
    nodes::label(list, name, kNameSize, nodes::kBlack, {0, 0}, namePosition, zorder::kListText);
    eng::Label* text = nodes::label(list, preview, kPreviewSize, nodes::kGray, {0, 1}, namePosition, zorder::kListText);
    // Wraps the preview before it reaches the badge on the right. On a width of 640 it gets 390,
    // so text starting at 100 ends at 490.
    text->setDimensions(frame.width - 250, 50);
    text->setLineSpacing(kPreviewLineSpacing);
    return text;
}

// "talk/talk_icon/talk_icon_F_03.png": the partner's gender letter and number.
std::string talkIcon(bool playerFemale, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "talk/talk_icon/talk_icon_%s_%02d.png", playerFemale ? "M" : "F", number);
    return name;
}

// How far the list is scrolled down from its top, to keep across a rebuild.
float scrolledFromTop(const eng::ui::ScrollView& list) {
    // At the top the container's y is view minus content, which gives 0. With a view of 500 and a
    // content of 900, y = -400 yields 0 and y = -300 yields 100.
    return list.getInnerContainerPosition().y + list.getInnerContainerSize().height - list.getContentSize().height;
}

}  // namespace

// Builds the whole list anew. messageSD asks for this when the unread count changes. A pressed row
// postpones it, because removing the list would delete the button under the finger.
void GameScene::setupTalkSelectNode(bool rebuild) {
    if (rebuild && rowPressed) {
        listRebuildPending = true;
        return;
    }
    listRebuildPending = false;
    // Has to be read before the removal below, which takes talkScroll away with its parent.
    const float keptScroll = rebuild && talkScroll ? scrolledFromTop(*talkScroll) : 0;
    if (rebuild && talkNode) talkNode->removeFromParent(true);
    const float W = Game::SCREEN_SIZE.x, H = Game::SCREEN_SIZE.y;
    const eng::Vec2 C = Game::SCREEN_CENTER;
    const float headerBottom = headerBar->getPositionY() - headerBar->getContentSize().height / 2;

    talkNode = eng::Node::create();
    talkNode->setVisible(currentTab == TalkTab);
    addChild(talkNode, zorder::kTabContent);
    auto* background = nodes::sprite(talkNode, "home/home_friend_off.png", C, zorder::kTabBackground);
    const float backgroundHeight = background->getContentSize().height;
    background->setScaleY(backgroundHeight > 0 ? H / backgroundHeight : 1);

    // While this is set messageSD returns at once, so it cannot work on half-filled row arrays.
    listBuilding = true;
    // Nothing of the previous rows survives: the markers must not reach deleted labels.
    for (int k = 0; k < kSlots; ++k) {
        rowSlot[k] = -1;
        rowPreview[k] = nullptr;
        rowBadge[k] = nullptr;
        rowBadgeCount[k] = nullptr;
    }
    const int count = game->contCount;
    const float viewHeight = headerBottom - hub_bands::kFooter;
    const float innerHeight = talk_list::innerHeight(count, videoOffered, viewHeight);
    talkScroll = verticalList(talkNode, {W, viewHeight}, innerHeight, {C.x, hub_bands::kFooter}, zorder::kTabContent);
    talkScroll->setKeyRowHeight(talk_list::kRowPitch);
    const RowFrame frame{talkScroll, innerHeight, nodes::pictureSize(kRowOff).height, W};
    const float top = viewHeight - innerHeight;
    // Restores the kept scroll within the new limits. With a view of 500 and a content of 900, a
    // kept 100 gives -300; if the content shrank to 550, -50 + 100 is capped at 0, the lowest
    // scroll position. A negative value from pulling past the top counts as 0.
    talkScroll->setInnerContainerPosition({0, std::min(top + std::max(keptScroll, 0.0f), 0.0f)});

    int64_t stamps[kSlots];
    for (int i = 0; i < kSlots; ++i) stamps[i] = talk_list::recencyStamp(*conversations[i]);
    int order[kSlots];
    talk_list::sortByRecency(stamps, order);
    int rank[kSlots];
    // Turns the sorted list round: order names the slot at each place, rank the place of each
    // slot. If order starts 2, 0, 1, then rank[2] = 0, rank[0] = 1 and rank[1] = 2.
    for (int r = 0; r < kSlots; ++r) rank[order[r]] = r;

    const bool female = game->gender == "F";
    bool offerPlaced = false;
    int cursor = 0, made = 0;
    // r counts conversation and ad rows together. The offer is an extra row, so its pass leaves r
    // alone, and offerPlaced keeps it from repeating.
    for (int r = 0; r < count + talk_list::adRowCount(count);) {
        if (videoOffered && !offerPlaced) {
            SmartButton* button = rowBase(
                frame, 0, [this](eng::Ref* sender) { videoBtnCallback(sender); }, &rowPressed);
            // The offer shows the last partner: icon numbers count from 1 and names from 0, hence
            // kSlots beside kSlots - 1.
            rowPartner(frame, button->getPositionY(), talkIcon(female, kSlots), shortNames[kSlots - 1],
                       hub_text::kVideoTeaser);
            auto* movie = nodes::sprite("video/btn_movie.png");
            movie->setPosition(W - 30 - movie->getContentSize().width / 2, button->getPositionY());
            talkScroll->addChild(movie, zorder::kListMark);
            offerPlaced = true;
            continue;
        }
        if (talk_list::isAdRow(r)) {
            // An ordinary row button holds the place that moveNativeAds lays the web view over.
            rowBase(
                frame, r, [this](eng::Ref* sender) { coverBtnCallback(sender); }, &rowPressed);
            ++r;
            continue;
        }
        while (cursor < kSlots && !talk_list::isStarted(*conversations[cursor])) ++cursor;
        // Fewer started slots than contCount promises ends the build instead of reading past the
        // array.
        if (cursor >= kSlots) break;
        const int slot = cursor++;
        const int c = game->appearOrder[slot];
        // Rows are created in slot order but placed by recency, so the height comes from the
        // slot's rank and not from r.
        SmartButton* button = rowBase(
            frame, talk_list::rowIndex(rank[slot], videoOffered),
            [this, slot](eng::Ref* sender) { talkBtnCallback(sender, slot + 1); }, &rowPressed);
        const float y = button->getPositionY();
        const std::string preview = talk_list::previewText(*conversations[slot], shortNames[c], female);
        // made is the shared index of rowPreview, rowBadge, rowBadgeCount and rowSlot. It advances
        // only once all four are filled, so an entry always describes one row.
        rowPreview[made] = rowPartner(frame, y, talkIcon(female, c + 1), shortNames[c], preview);
        rowBadge[made] = nodes::sprite(kRowBadge);
        rowBadge[made]->setPosition(W - 30 - rowBadge[made]->getContentSize().width / 2, y);
        // Badge and count start hidden; messageSD shows them on its next pass.
        rowBadge[made]->setVisible(false);
        talkScroll->addChild(rowBadge[made], zorder::kListMark);
        rowBadgeCount[made] = eng::LabelAtlas::create("0", kDigits, kDigitWidth, kDigitHeight, '0');
        rowBadgeCount[made]->setAnchorPoint({0.5f, 0.5f});
        rowBadgeCount[made]->setPosition(rowBadge[made]->getPosition());
        rowBadgeCount[made]->setVisible(false);
        talkScroll->addChild(rowBadgeCount[made], zorder::kListMark);
        rowSlot[made++] = slot;
        ++r;
    }
    listBuilding = false;
}

void GameScene::openPartnerChat(int character) {
    // A new request replaces one still waiting. If the chat cannot open yet, the partner and the
    // waiting time are stored for a later attempt.
    pendingChatPartner = -1;
    if (tryOpenPartnerChat(character)) return;
    pendingChatPartner = character;
    pendingChatSeconds = kPendingChatSeconds;
}

bool GameScene::tryOpenPartnerChat(int character) {
    // Returning true counts the request as dealt with, so openPartnerChat does not store it for
    // later.
    if (chatOpen) return true;  // the open chat may be midway through a reply
    for (int slot = 0; slot < kSlots; ++slot) {
        if (game->appearOrder[slot] != character || !talk_list::isStarted(*conversations[slot])) continue;
        // The tab is changed before the chat is laid over it, so the talk list is what lies
        // beneath.
        ChangeNodeBtnCallback(nullptr, TalkTab);
        talkBtnCallback(nullptr, slot + 1);
        return true;
    }
    return false;
}

void GameScene::messageSD() {
    // With a chat open the markers, the count and the list stay as they were.
    if (listBuilding || chatOpen) return;
    unreadCount = 0;
    for (int i = 0; i < kSlots; ++i) {
        // Looks up the row built for this slot. Unused entries hold -1 and never match, so a slot
        // without a row ends at kSlots and its null labels are not touched.
        int k = 0;
        while (k < kSlots && rowSlot[k] != i) ++k;
        const bool hasRow = k < kSlots && k < game->contCount;
        messageManager& conversation = *conversations[i];
        const bool ready = conversation.messageReady();
        const std::string notice = conversation.checkNotiMail(1);
        const bool seen = conversation.Readed(false);
        if ((ready || !notice.empty()) && !seen && hasRow) {
            rowBadge[k]->setVisible(true);
            rowBadgeCount[k]->setVisible(true);
            // Each conversation counts once however much is waiting, so the talk-tab badge shows
            // conversations, not messages.
            rowBadgeCount[k]->setString("1");
            // A ready message takes the preview ahead of a notice.
            if (ready)
                rowPreview[k]->setString(talk_list::unreadPreview(conversation.getQ()));
            else if (!notice.empty())
                rowPreview[k]->setString(notice);
            unreadCount += 1;
        } else if (hasRow && seen && conversation.appearStatus == 1) {
            // A seen conversation with any other appearStatus keeps the markers it has.
            rowBadge[k]->setVisible(false);
            rowBadgeCount[k]->setVisible(false);
        }
    }
    const bool anyUnread = unreadCount >= 1;
    talkBadge->setVisible(anyUnread);
    talkBadgeCount->setVisible(anyUnread);
    if (anyUnread) talkBadgeCount->setString(std::to_string(unreadCount));
    // The rebuild runs only when the count changed, as it replaces every row. If a pressed row
    // postpones it, the count is still recorded and listRebuildPending alone carries the request
    // on.
    if (unreadCount != shownUnreadCount) {
        setupTalkSelectNode(true);
        shownUnreadCount = unreadCount;
    }
}

void GameScene::talkBtnCallback(eng::Ref*, int value) {
    // value is the slot plus one. A second tap while a chat is open is dropped, and the range
    // check protects the array accesses below.
    if (chatOpen || value < 1 || value > kSlots) return;
    TalkLayer* chat = TalkLayer::create();
    // Leaving before any flag is set keeps the list usable when no layer could be created.
    if (!chat) return;
    videoRequested = false;
    chatOpen = true;
    const int c = game->appearOrder[value - 1];
    // The layer gets the character number counted from 1, but the conversation is picked by slot;
    // the two differ whenever partners appear out of order.
    chat->init(c + 1, shortNames[c], conversations[value - 1]);
    chatLayer = chat;
    addChild(chat, zorder::kChatScreen);
    const eng::Vec2 home = chat->getPosition();
    // The layer is hidden while it jumps one screen width to the right, so it does not flash at
    // its final place, then slides home. From x = 0 on a 640 screen it goes to 640 and back.
    // Swiping is enabled only after the slide.
    chat->runAction(eng::Sequence::create(eng::Hide::create(), eng::MoveBy::create(0, {Game::SCREEN_SIZE.x, 0}),
                                          eng::Show::create(), eng::MoveTo::create(kChatSlideSeconds, home),
                                          eng::CallFunc::create([chat] { chat->swipeEnabled = true; })));
    // Web views are drawn over the screen and would otherwise stay on top of the chat.
    hideNativeAds();
}
