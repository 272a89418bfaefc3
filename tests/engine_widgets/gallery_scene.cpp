// The widget gallery: see gallery_scene.h.
#include "gallery_scene.h"

#include "engine/base/log.h"
#include "engine/scene/capture.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"
#include "engine/widgets/button.h"
#include "engine/widgets/edit_box.h"
#include "engine/widgets/font_library.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/page_view.h"
#include "engine/widgets/progress_timer.h"
#include "engine/widgets/scale9_sprite.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/web_view.h"
#include "ui/fonts.h"

#include <SDL.h>

#include <filesystem>
#include <string>

namespace gallery {

using namespace eng;

namespace {

constexpr const char* kFont = fonts::kRegular;
constexpr const char* kBold = fonts::kBold;
constexpr Color4B kInk{51, 51, 51, 255};
constexpr Color4B kPink{236, 110, 150, 255};
// The strip is drawn with this cell size and the atlas labels cut it with the same one, so both
// must change together. Ten cells make a picture of 170 by 26.
constexpr int kDigitW = 17, kDigitH = 26;

// --- pictures made on the fly

Uint32 rgba(SDL_Surface* s, Color4B c) { return SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a); }

// A rounded box with a border: buttons, frames, bars.
SDL_Surface* box(int w, int h, int radius, Color4B fill, Color4B border) {
    // The caller owns the returned surface and has to free it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, rgba(s, {0, 0, 0, 0}));
    // Clamps the point to the rectangle inset by r and tests the distance to that nearest point.
    // In a 220 by 70 box with radius 30, (0, 0) clamps to (30, 30), and 1800 is more than 900, so
    // it is outside; (0, 35) clamps to (30, 35), and 900 just fits. The radius may be at most half
    // of the shorter side less one, or std::clamp gets its bounds in the wrong order.
    auto inside = [&](int x, int y, int r) {
        int cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y, radius)) continue;
            // A pixel is border when a point two pixels away in one of the four directions falls
            // outside the shape. That makes the border two pixels wide on the straight sides and
            // lets it follow the round corners.
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ||
                        !(inside(x - 2, y, radius) && inside(x + 2, y, radius) && inside(x, y - 2, radius) &&
                          inside(x, y + 2, radius));
            SDL_Rect px{x, y, 1, 1};
            SDL_FillRect(s, &px, rgba(s, edge ? border : fill));
        }
    return s;
}

// The digits 0-9 in cells of kDigitW x kDigitH, white on clear.
SDL_Surface* digitStrip() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDigitW * 10, kDigitH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, rgba(s, {0, 0, 0, 0}));
    Font* font = FontLibrary::instance().font(kBold, 22);
    // Without the font the loop does not run and the strip stays clear, but it still has its full
    // size.
    for (int d = 0; d < 10 && font; ++d) {
        Texture* glyph = font->glyphTexture(static_cast<char32_t>('0' + d));
        if (!glyph) continue;
        // Centres the glyph in its cell: one 11 wide for the digit 3 starts at 3 * 17 + (17 - 11)
        // / 2 = 54. The blit ignores the zero width and height here and writes the clipped
        // rectangle back, so each digit gets its own.
        SDL_Rect at{d * kDigitW + (kDigitW - glyph->getPixelsWide()) / 2, (kDigitH - glyph->getPixelsHigh()) / 2, 0, 0};
        SDL_BlitSurface(glyph->surface(), nullptr, s, &at);
    }
    return s;
}

// Writes the gallery's pictures into the writable folder; returns the folder.
std::string makePictures() {
    std::string dir = FileUtils::instance().writablePath() + "gallery/";
    std::error_code ec;
    // With the error code this does not throw; a folder that could not be made shows up as a
    // warning for each picture.
    std::filesystem::create_directories(dir, ec);
    // Takes over the surface and frees it whether or not the file was written. The name is
    // appended directly, so dir must keep its closing slash.
    auto save = [&](const char* name, SDL_Surface* s) {
        if (!savePng(s, dir + name)) log::warning("Gallery: cannot write %s%s", dir.c_str(), name);
        SDL_FreeSurface(s);
    };
    // The captions placed on the buttons count on this size: their position (110, 35) is the
    // middle of 220 by 70.
    save("button.png", box(220, 70, 30, kPink, {200, 70, 110, 255}));
    save("button_on.png", box(220, 70, 30, {200, 70, 110, 255}, {150, 40, 80, 255}));
    save("button_off.png", box(220, 70, 30, {200, 200, 200, 255}, {160, 160, 160, 255}));
    save("frame.png", box(60, 60, 14, {255, 255, 255, 255}, {236, 110, 150, 255}));
    save("bar.png", box(400, 26, 12, {120, 200, 140, 255}, {60, 140, 80, 255}));
    save("bar_bg.png", box(400, 26, 12, {230, 230, 230, 255}, {180, 180, 180, 255}));
    save("row.png", box(280, 64, 8, {255, 255, 255, 255}, {220, 200, 210, 255}));
    save("badge.png", box(60, 40, 18, {230, 60, 60, 255}, {230, 60, 60, 255}));
    save("digits.png", digitStrip());
    return dir;
}

// A box of {340, 0} wraps the text at that width and leaves the height to the number of lines. The
// label comes back without a parent, so the caller must place it and add it.
Label* text(const std::string& s, float size, Color4B color = kInk, Size box = {}, const char* font = kFont) {
    Label* label = Label::createWithTTF(s, font, size, box);
    label->setTextColor(color);
    return label;
}

// A section caption at the left edge, top at y.
void caption(Node* parent, const std::string& s, float y) {
    Label* label = text(s, 20, kPink, {}, kBold);
    label->setAnchorPoint({0, 1});
    label->setPosition(20, y);
    parent->addChild(label);
}

void addLabels(Node* root, float top) {
    caption(root, "标签 Labels", top);
    Label* wrapped = text("春天来了，公园里的花都开了，我们一起去看看吧！Let's go together.", 27, kInk, {340, 0});
    wrapped->setAnchorPoint({0, 1});
    wrapped->setPosition(20, top - 30);
    root->addChild(wrapped);
    Label* facts = text("行数 lines: " + std::to_string(wrapped->getStringNumLines()), 18, {120, 120, 120, 255});
    facts->setAnchorPoint({0, 1});
    // Ten units below the paragraph, whose top is at top - 30 and whose height is known only once
    // its text is wrapped.
    facts->setPosition(20, top - 40 - wrapped->getContentSize().height);
    root->addChild(facts);
    // Letters on their own: the second half still typing.
    Label* typing = text("一个字一个字地出现……", 23, kInk);
    typing->setAnchorPoint({0, 1});
    typing->setPosition(380, top - 30);
    // The first five letters stay solid, then each is 40 fainter: letter 5 gets 215, and letter
    // 10, the last of eleven, gets 15. A twelfth would go below zero and wrap round in the cast.
    for (int i = 5; i < typing->getStringLength(); ++i)
        if (Sprite* letter = typing->getLetter(i)) letter->setOpacity(static_cast<uint8_t>(255 - 40 * (i - 4)));
    root->addChild(typing);
    // The fixed width of 240 gives the shorter line an edge to align to.
    Label* right = text("右对齐\nRight aligned", 20, kInk, {240, 0});
    right->setAlignment(TextHAlignment::Right);
    right->setLineSpacing(-5);
    right->setAnchorPoint({0, 1});
    right->setPosition(380, top - 70);
    root->addChild(right);
}

void addButtons(Node* root, const std::string& dir, float y) {
    caption(root, "按钮 Buttons", y + 70);
    const char* captions[] = {"确定 OK", "按下 Pressed", "不可用 Off"};
    for (int i = 0; i < 3; ++i) {
        ui::Button* b = ui::Button::create(dir + "button.png", dir + "button_on.png", dir + "button_off.png");
        if (!b) continue;
        b->setScale(0.85f);
        // Centres at 115, 320 and 525 are even about the middle of a 640 wide screen. Scaled to
        // 187 wide, the buttons stand 18 apart.
        b->setPosition(115 + 205.0f * static_cast<float>(i), y);
        Label* label = text(captions[i], 24, {255, 255, 255, 255});
        // In the button's own coordinates, before its scale, so the caption shrinks along with the
        // picture.
        label->setPosition(110, 35);
        b->addChild(label);
        // The states are forced so that the normal, pressed and disabled pictures show at once
        // without a touch.
        if (i == 1) b->setHighlighted(true);
        if (i == 2) b->setEnabled(false);
        root->addChild(b);
    }
}

void addFramesAndBars(Node* root, const std::string& dir, float y) {
    caption(root, "九宫格 Nine-slice · 进度条 Progress · 数字 Digits", y + 60);
    const Size sizes[] = {{120, 50}, {200, 80}};
    float x = 20;
    for (Size s : sizes) {
        // The insets mark the middle 20 by 20 of the 60 by 60 picture as the part that stretches.
        // The corners left over are 20 wide and hold the whole radius of 14, so they keep their
        // shape in both sizes.
        ui::Scale9Sprite* frame = ui::Scale9Sprite::create(dir + "frame.png", {20, 20, 20, 20});
        frame->setContentSize(s);
        frame->setAnchorPoint({0, 1});
        frame->setPosition(x, y + 30);
        root->addChild(frame);
        // The second frame starts at 20 + 120 + 20 = 160.
        x += s.width + 20;
    }
    Sprite* back = Sprite::create(dir + "bar_bg.png");
    back->setScale(0.65f);
    back->setPosition(490, y + 10);
    // Added before the bar, which has the same place, scale and picture size, so the bar is drawn
    // over it and the unfilled part shows through.
    root->addChild(back);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(dir + "bar.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // The bar grows from its left end, and the change rate lets only the width follow the
    // percentage: 65 percent shows 260 of the picture's 400 pixels.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(65);
    bar->setScale(0.65f);
    bar->setPosition(490, y + 10);
    root->addChild(bar);
    Sprite* badge = Sprite::create(dir + "badge.png");
    badge->setPosition(430, y - 35);
    root->addChild(badge);
    // The last argument is the character in the first cell, so '2' is taken from the third cell,
    // which starts at x = 34. The label shares the badge's position and is anchored at its centre,
    // which puts the number in the middle of the badge.
    LabelAtlas* count = LabelAtlas::create("12", dir + "digits.png", kDigitW, kDigitH, '0');
    count->setAnchorPoint({0.5f, 0.5f});
    count->setPosition(430, y - 35);
    root->addChild(count);
    LabelAtlas* digits = LabelAtlas::create("0123456789", dir + "digits.png", kDigitW, kDigitH, '0');
    // The strip is white, so the tint shows as exactly this colour.
    digits->setColor({51, 51, 51});
    digits->setAnchorPoint({0, 0.5f});
    digits->setPosition(470, y - 35);
    root->addChild(digits);
}

void addEditBoxes(Node* root, const std::string& dir, float y) {
    caption(root, "输入框 Edit boxes", y + 70);
    for (int i = 0; i < 2; ++i) {
        ui::EditBox* box = ui::EditBox::create({290, 60}, dir + "frame.png");
        box->setFont(kFont, 25);
        box->setFontColor(Color3B::black());
        box->setPlaceholderFontColor(Color3B{166, 166, 166});
        box->setPlaceholderFontSize(20);
        box->setPlaceHolder("请输入你的名字。");
        box->setMaxLength(8);
        box->setReturnType(ui::EditBox::KeyboardReturnType::Done);
        // Centres at 165 and 475 with a width of 290 leave margins of 20 at both sides and between
        // the boxes.
        box->setPosition(165 + 310.0f * static_cast<float>(i), y);
        // The first box stays empty to show its placeholder. This text has six characters, within
        // the limit of eight.
        if (i == 1) box->setText("李雷 Lei");
        root->addChild(box);
    }
}

void addLists(Node* root, const std::string& dir, float y, float height) {
    caption(root, "滚动 Scroll view · 翻页 Page view", y + 30);
    ui::ScrollView* list = ui::ScrollView::create();
    list->setContentSize({300, height});
    // Twenty rows of 70 each; the loop below must keep the same count and pitch to fill the
    // container exactly.
    list->setInnerContainerSize({300, 20 * 70.0f});
    list->setAnchorPoint({0, 1});
    list->setPosition(20, y);
    list->setBounceEnabled(true);
    Size inner = list->getInnerContainerSize();
    for (int i = 0; i < 20; ++i) {
        ui::Button* row = ui::Button::create(dir + "row.png", dir + "row.png");
        if (!row) continue;
        row->setZoomScale(0.02f);
        // The y axis points up, so rows are placed from the top of the 1400 high container: the
        // first centre is at 1365, the last at 35. The row picture is 64 high, which leaves a gap
        // of 6.
        row->setPosition(150, inner.height - 35 - 70.0f * static_cast<float>(i));
        Label* name = text("第" + std::to_string(i + 1) + "行 Row " + std::to_string(i + 1), 22);
        name->setAnchorPoint({0, 0.5f});
        name->setPosition(16, 32);
        row->addChild(name);
        list->addChild(row);
    }
    root->addChild(list);

    ui::PageView* pages = ui::PageView::create();
    pages->setContentSize({280, height});
    pages->setAnchorPoint({0, 1});
    // The list ends at 320 and the pages run from 340 to 620, the same margins as the edit boxes.
    pages->setPosition(340, y);
    const Color4B colors[] = {{255, 214, 226, 255}, {214, 236, 255, 255}, {222, 248, 214, 255}};
    const char* titles[] = {"第一页\nPage one", "第二页\nPage two", "第三页\nPage three"};
    for (int i = 0; i < 3; ++i) {
        ui::Layout* page = ui::Layout::create();
        page->setBackGroundColor(colors[i]);
        Label* title = text(titles[i], 28, kInk, {}, kBold);
        title->setAlignment(TextHAlignment::Center);
        // The middle of a page as wide as the view, 280; this has to follow if the view's width
        // changes.
        title->setPosition(140, height / 2);
        page->addChild(title);
        pages->addPage(page);
    }
    root->addChild(pages);
}

void addMenuAndWeb(Node* root, const std::string& dir, float y) {
    caption(root, "菜单 Menu · 网页 Web view", y + 60);
    MenuItemImage* yes = MenuItemImage::create(dir + "button.png", dir + "button_on.png", [](Ref*) {});
    MenuItemImage* no =
        MenuItemImage::create(dir + "button.png", dir + "button_on.png", dir + "button_off.png", [](Ref*) {});
    Menu* menu = Menu::create({yes, no});
    // With the menu at the origin, the positions of its items are also positions in root.
    menu->setPosition(0, 0);
    yes->setScale(0.6f);
    yes->setPosition(90, y);
    no->setScale(0.6f);
    no->setPosition(250, y);
    no->setEnabled(false);
    // Both pairs deduce to the same type, an item pointer and a const char*, which the braced list
    // needs.
    for (auto [item, label] : {std::pair{yes, "菜单 Menu"}, std::pair{no, "停用 Off"}}) {
        Label* l = text(label, 30, {255, 255, 255, 255});
        l->setPosition(110, 35);
        item->addChild(l);
    }
    root->addChild(menu);
    WebView* web = WebView::create();
    web->setContentSize({270, 90});
    web->setPosition(490, y);
    // The second argument is the base address that the relative link more.html is resolved
    // against.
    web->loadHTMLString("<html><title>网页标题 Page title</title><a href='more.html'>more</a></html>",
                        "http://127.0.0.1/ad/");
    root->addChild(web);
}

}  // namespace

GalleryScene* GalleryScene::create() { return makeAutoreleased<GalleryScene>(); }

bool GalleryScene::init() {
    Size screen = Director::instance().getVisibleSize();
    // The pictures must be on disk before the sections below create widgets from their paths.
    std::string dir = makePictures();
    ui::Layout* root = ui::Layout::create();
    root->setContentSize(screen);
    root->setBackGroundColor({252, 246, 248, 255});
    addChild(root);
    // Sections are measured down from the top edge, except the menu, which is measured up from the
    // bottom. A section that grows taller needs the offsets of all those below it moved.
    float top = screen.height - 20;
    Label* title = text("Heartline 控件一览 Widget gallery", 30, kInk, {}, kBold);
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(screen.width / 2, top);
    root->addChild(title);
    addLabels(root, top - 60);
    addButtons(root, dir, top - 330);
    addFramesAndBars(root, dir, top - 470);
    addEditBoxes(root, dir, top - 620);
    float listTop = top - 720;
    // The list takes what is left above 180, clear of the menu's caption at 140. On a screen 1136
    // high, top is 1116 and listTop 396, so the list is 216 high; from 1120 down the minimum of
    // 200 applies.
    float listHeight = std::max(200.0f, listTop - 180);
    addLists(root, dir, listTop, listHeight);
    addMenuAndWeb(root, dir, 80);
    return true;
}

bool GalleryApp::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    // The width stays 640 while the height follows the window's shape, which is why x positions
    // are constants here and y positions are computed. It has to come before the scene is created,
    // since init() reads the visible size.
    director.setDesignResolutionSize(640, 960, ResolutionPolicy::FixedWidth);
    FileUtils::instance().addSearchPath("artworks");
    director.runWithScene(GalleryScene::create());
    return true;
}

}  // namespace gallery
