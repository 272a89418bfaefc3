// The smaller widgets (character-map label, progress bar, nine-slice
// picture, layout box, menu), what they draw through the headless renderer,
// and the facts the scene dump and the script driver read from widgets.
#include "widget_fixture.h"

#include "engine/backend/backend.h"
#include "engine/driver/node_query.h"
#include "engine/driver/scene_dump.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/progress_timer.h"
#include "engine/widgets/scale9_sprite.h"
#include "engine/widgets/scroll_view.h"

#include <rapidjson/document.h>

#include <cstring>
#include <memory>

using namespace eng;

namespace {

// Draws small widgets with a headless backend and reads single pixels back, next to plain checks
// of sizes, positions, touch results and the JSON scene dump. A test that looks at colours adds
// its widget to the scene, calls render(), then asks at() for points of the frame kept in pixels_.
// The frame stays as it was until the next render(), so a change to a widget shows up after
// another call. The backend is shared by the renders of one test, and TearDown takes it away from
// the director before the base fixture is torn down.
class SmallWidgetsTest : public WidgetTest {
protected:
    // Draws the running scene headless at one pixel per unit and returns its pixels.
    SDL_Surface* render() {
        // The backend is made at the first render, so a test that checks just sizes or positions
        // never starts one. Its 640 x 960 frame matches the design size, which lets at() use
        // design points as pixel indices.
        if (!backend_) {
            backend_ = createHeadlessBackend({640, 960});
            director().setRenderer(&backend_->renderer());
            director().setFrameSize(backend_->frameSize());
        }
        director().drawScene();
        // The surface from readPixels() is owned here. Freeing the previous one keeps the thirty
        // renders of the fractional-place test from piling up, but it also means a pointer
        // returned by an earlier render() dangles after the next call.
        if (pixels_) SDL_FreeSurface(pixels_);
        pixels_ = backend_->renderer().readPixels();
        return pixels_;
    }
    // The colour at a design point (y up).
    Color3B at(int x, int y) {
        Uint32 v = 0;
        // Surface rows run downwards and design y runs upwards, so y 480 reads row 959 - 480 =
        // 479. The copy takes four bytes for a pixel and checks no bounds: x must be 0..639, y
        // 0..959, and render() must have run, because pixels_ is null before it.
        std::memcpy(&v, static_cast<Uint8*>(pixels_->pixels) + (959 - y) * pixels_->pitch + x * 4, 4);
        Uint8 r, g, b;
        SDL_GetRGB(v, pixels_->format, &r, &g, &b);
        return {r, g, b};
    }
    void TearDown() override {
        if (pixels_) SDL_FreeSurface(pixels_);
        // The director was given a plain pointer to the backend's renderer, so it has to let go
        // before the backend is destroyed. Both steps do no harm in a test that never rendered.
        director().setRenderer(nullptr);
        backend_.reset();
        WidgetTest::TearDown();
    }
    std::unique_ptr<Backend> backend_;
    SDL_Surface* pixels_ = nullptr;
};

}  // namespace

TEST_F(SmallWidgetsTest, ACharacterMapLabelIsAsWideAsItsCharacters) {
    // The map is cut into cells of 17 x 26 starting at '0', and the width is the number of
    // characters times the cell width: "12" gives 2 x 17 = 34.
    LabelAtlas* badge = LabelAtlas::create("0", picture("digits.png", 170, 26), 17, 26, '0');
    EXPECT_EQ(badge->getContentSize(), Size(17, 26));
    badge->setString("12");
    EXPECT_EQ(badge->getContentSize(), Size(34, 26));
    EXPECT_EQ(badge->displayedText(), "12");
    EXPECT_EQ(badge->pictureName(), "digits.png");
    // A picture that cannot be found still yields a label object, with an empty picture name to
    // tell the two apart.
    LabelAtlas* missing = LabelAtlas::create("3", "nowhere.png", 17, 26, '0');
    EXPECT_EQ(missing->pictureName(), "");
}

TEST_F(SmallWidgetsTest, AProgressBarShowsTheUncoveredPart) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(picture("bar.png", 200, 20, {0, 200, 0, 255})));
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        // The shown part as fractions of the picture, origin at the lower left. Along the changing
        // axis the origin is midpoint x (1 - percent): from the right at 25 percent it is 1 x 0.75
        // = 0.75, and from the middle at 50 percent 0.5 x 0.5 = 0.25. The axis whose rate is 0
        // stays full.
        Rect shown;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},         // from the left
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},    // from the right
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},  // from the middle out
        {{0.5f, 0}, {0, 1}, 30, {0, 0, 1, 0.3f}},         // bottom up
        {{0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},           // clamped to 100
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Rect got = bar->shownFraction();
        EXPECT_NEAR(got.minX(), c.shown.minX(), 1e-5);
        EXPECT_NEAR(got.size.width, c.shown.size.width, 1e-5);
        EXPECT_NEAR(got.minY(), c.shown.minY(), 1e-5);
        EXPECT_NEAR(got.size.height, c.shown.size.height, 1e-5);
    }
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(320, 480);  // covers x 220..420
    scene_->addChild(bar);
    render();
    // At 50 percent from the left the picture is drawn over x 220..320, so 250 is green and 390
    // shows the black background.
    EXPECT_EQ(at(250, 480), (Color3B{0, 200, 0}));
    EXPECT_EQ(at(390, 480), (Color3B{0, 0, 0}));
}

TEST_F(SmallWidgetsTest, NineSliceCornersKeepTheirSize) {
    // A 30 x 30 picture: a 10-pixel red border around a white centre.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_Rect centre{10, 10, 10, 10};
    SDL_FillRect(s, &centre, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    // The widget below asks for the bare file name, so the picture has to be in the test's
    // directory before create() runs.
    savePng(s, (dir_ / "frame.png").string());
    SDL_FreeSurface(s);
    // The rectangle is the stretchable centre of the picture, origin (10, 10) and size 10 x 10,
    // which leaves 10 pixels of border on each side.
    ui::Scale9Sprite* frame = ui::Scale9Sprite::create("frame.png", {10, 10, 10, 10});
    frame->setContentSize({300, 100});
    frame->setPosition(320, 480);  // covers 170..470 x 430..530
    scene_->addChild(frame);
    render();
    // Points 5 and 15 units in from the left edge at 170. Stretching the whole picture tenfold
    // would make the red border 100 wide, and the second point would be red too.
    EXPECT_EQ(at(175, 480), (Color3B{255, 0, 0}));  // left edge: 10 wide
    EXPECT_EQ(at(185, 480), (Color3B{255, 255, 255}));
    EXPECT_EQ(at(465, 525), (Color3B{255, 0, 0}));      // top-right corner
    EXPECT_EQ(at(320, 480), (Color3B{255, 255, 255}));  // the centre stretches
}

// Placed and sized at fractions of a pixel, the nine pieces still meet:
// truncating each piece's place and size apart left a line of the background
// between two of them.
TEST_F(SmallWidgetsTest, NineSlicePiecesMeetAtFractionalPlaces) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    // One solid colour, so any other pixel inside the box can only be a gap between pieces.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    savePng(s, (dir_ / "solid.png").string());
    SDL_FreeSurface(s);
    ui::Scale9Sprite* frame = ui::Scale9Sprite::create("solid.png", {10, 10, 10, 10});
    frame->setContentSize({300.6f, 100.7f});
    scene_->addChild(frame);
    int gaps = 0;
    for (float scale : {0.703f, 0.85f, 1.17f})
        for (int step = 0; step < 10; ++step) {
            frame->setScale(scale);
            // Ten small shifts, up to 0.9 across and 0.63 up, at three scales put the seams at
            // many different fractions of a pixel.
            frame->setPosition(320 + 0.1f * static_cast<float>(step), 480 + 0.07f * static_cast<float>(step));
            render();
            // Every pixel well inside the box is the picture's.
            const int halfW = static_cast<int>(300.6f * scale / 2) - 4,
                      halfH = static_cast<int>(100.7f * scale / 2) - 4;
            // At scale 0.703 half the width is 105.66, cut to 105, less 4 gives 101. The margin of
            // 4 covers both the shift and the blended outer edge, so the box's own rim is not
            // counted as a gap.
            for (int y = 480 - halfH; y <= 480 + halfH; ++y)
                for (int x = 320 - halfW; x <= 320 + halfW; ++x) gaps += at(x, y) != Color3B{0, 0, 255};
        }
    EXPECT_EQ(gaps, 0);
}

TEST_F(SmallWidgetsTest, LabelsDrawInTheirTextColour) {
    // Solid blocks 40 units wide: the middle one lies over the label's centre, so a single pixel
    // is enough to tell its colour.
    Label* label = Label::createWithTTF("■■■", "fonts/HiraProW3.otf", 40);
    label->setTextColor({0, 0, 255, 255});
    label->setPosition(320, 480);
    scene_->addChild(label);
    render();
    EXPECT_EQ(at(320, 480), (Color3B{0, 0, 255}));
    // Letters, once asked for, draw in the same place; a faded one disappears.
    label->getLetter(1)->setOpacity(0);
    render();
    EXPECT_EQ(at(320, 480), (Color3B{0, 0, 0}));
    EXPECT_EQ(at(320 - 40, 480), (Color3B{0, 0, 255}));
}

TEST_F(SmallWidgetsTest, AVerticalLayoutStacksChildrenFromTheTop) {
    ui::Layout* column = ui::Layout::create();
    column->setContentSize({200, 300});
    column->setLayoutType(ui::Layout::Type::Vertical);
    Node* first = Node::create();
    first->setContentSize({100, 50});
    Sprite* second = Sprite::create(picture("s.png", 80, 40));  // centre anchor
    column->addChild(first);
    column->addChild(second);
    // The positions are read without a frame in between. The first child has its anchor at the
    // lower left: 300 - 50 = 250. The second fills y 210..250 below it, and its centre anchor puts
    // it at 40, 230.
    EXPECT_EQ(first->getPosition(), Vec2(0, 250));
    EXPECT_EQ(second->getPosition(), Vec2(40, 230));
}

TEST_F(SmallWidgetsTest, MenuItemsActivateOnReleaseAndDisabledOnesLetTouchesThrough) {
    int activated = 0, behind = 0;
    MenuItemImage* item =
        MenuItemImage::create(picture("n.png", 100, 100), picture("s.png", 100, 100), [&](Ref*) { ++activated; });
    MenuItemImage* backdrop = MenuItemImage::create(picture("b.png", 640, 960), "", [&](Ref*) { ++activated; });
    // The disabled backdrop covers the whole screen and shares the activated counter, so a touch
    // it wrongly took would show up there.
    backdrop->setEnabled(false);
    backdrop->setPosition(320, 480);
    item->setPosition(320, 480);
    Menu* menu = Menu::create({backdrop, item});
    menu->setPosition(0, 0);
    ui::Button* under = ui::Button::create(picture("u.png", 640, 960));
    under->setPosition(320, 480);
    under->addClickEventListener([&](Ref*) { ++behind; });
    scene_->addChild(under);
    scene_->addChild(menu, 10001);
    // The item shows its second picture while held and returns to the first on release, which is
    // also when the callback runs. The button behind must not hear this touch: behind is still 1
    // after the next tap.
    press({320, 480});
    EXPECT_EQ(item->pictureName(), "s.png");
    release({320, 480});
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(item->pictureName(), "n.png");
    tap({50, 50});  // only the disabled backdrop here
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(behind, 1);
    // Moved to another parent (kept alive by its owner), the menu still listens.
    RefPtr<Menu> owner(menu);
    menu->removeFromParent();
    scene_->addChild(menu, 10001);
    // Leaving the scene and coming back must leave the menu listening again, which the second
    // activation shows.
    tap({320, 480});
    EXPECT_EQ(activated, 2);
}

TEST_F(SmallWidgetsTest, TheDumpCarriesWidgetFactsAndTapTextFindsButtonCaptions) {
    Label* label = Label::createWithTTF("你好 hello", "fonts/HiraProW3.otf", 27, {340, 0});
    scene_->addChild(label);
    ui::Button* button = ui::Button::create(picture("n.png", 200, 80), picture("p.png", 200, 80));
    button->setPosition(320, 200);
    // The caption ends in spaces, while the search below asks for the two characters alone and
    // must still find it.
    Label* caption = Label::createWithTTF("确认  ", "fonts/HiraProW3.otf", 25);
    caption->setPosition(100, 40);
    button->addChild(caption);
    scene_->addChild(button);
    ui::ScrollView* list = ui::ScrollView::create();
    list->setContentSize({640, 300});
    list->setInnerContainerSize({640, 900});
    list->setPosition(0, 600);  // clear of the button
    scene_->addChild(list);

    rapidjson::Document dump;
    dump.Parse(dumpScene(scene_).c_str());
    ASSERT_FALSE(dump.HasParseError());
    const auto& children = dump["children"];
    // The indexing below needs three children, in the order they were added, so a wrong count
    // stops the test here.
    ASSERT_EQ(children.Size(), 3u);
    EXPECT_STREQ(children[0]["type"].GetString(), "Label");
    EXPECT_STREQ(children[0]["font"].GetString(), "fonts/HiraProW3.otf");
    EXPECT_EQ(children[0]["lines"].GetInt(), 1);
    EXPECT_EQ(children[0]["dimensions"][0].GetDouble(), 340);
    EXPECT_STREQ(children[1]["type"].GetString(), "Button");
    EXPECT_STREQ(children[1]["normal"].GetString(), "n.png");
    EXPECT_STREQ(children[1]["state"].GetString(), "normal");
    // Compared as a double: a float 0.1 widened on its way into the dump would read 0.10000000149
    // and fail.
    EXPECT_EQ(children[1]["zoomScale"].GetDouble(), 0.1);
    EXPECT_STREQ(children[2]["type"].GetString(), "ScrollView");
    EXPECT_EQ(children[2]["innerSize"][1].GetDouble(), 900);
    // A new list rests at its top: view height 300 less inner height 900.
    EXPECT_EQ(children[2]["innerPosition"][1].GetDouble(), -600);

    Node* found = findFrontmostWithText(scene_, "确认");
    ASSERT_EQ(found, caption);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    // The search returns the label and not the button, but the label's centre lies inside the
    // button, so a tap there clicks it.
    tap(worldCentre(*found));
    EXPECT_EQ(clicks, 1);
}
