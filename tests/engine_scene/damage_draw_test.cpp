// A sequence of changing frames drawn twice: redrawing only the damage, and
// whole every time. After each frame the pixels must match bit for bit, and
// a small change must redraw no more than the pixels around it.
#include "engine/base/ref.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"
#include "canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

using namespace eng;

namespace {

// Shows wherever no draw covers the screen: once the wallpaper is erased, and in the scroll scenes
// that have no page or wallpaper behind the rows.
constexpr Color4B kClear{10, 20, 30, 255};

// One draw of a frame: a picture, or with no picture a filled rectangle.
struct Draw {
    // A bare pointer that keeps nothing alive, so the test has to hold a RefPtr to the picture for
    // as long as a list naming it may be drawn.
    Texture* texture = nullptr;
    // The lower left corner in points, with y running upwards: a picture at y 95 and 24.3 high
    // fills pixel rows 1 to 25 of the 120.
    Vec2 at;
    Vec2 scale{1, 1};
    Color3B tint{};
    uint8_t opacity = 255;
    bool flipX = false;
    std::optional<Rect> clip;
    // Read only when there is no picture; tint, opacity and flipX are in turn ignored for a filled
    // rectangle.
    Color4B fill{};
};

// With a null texture this places a filled rectangle of 20 x 10 points times the scale; the caller
// then sets `fill`.
Draw pictureAt(Texture* texture, Vec2 at, Vec2 scale = {1, 1}, uint8_t opacity = 255) {
    Draw d;
    d.texture = texture;
    d.at = at;
    d.scale = scale;
    d.opacity = opacity;
    return d;
}

void drawFrame(Renderer& r, const std::vector<Draw>& draws) {
    r.beginFrame(kClear);
    for (const Draw& d : draws) {
        if (d.clip) r.pushClip(*d.clip);
        // The scale is applied about the draw's own corner and the position added afterwards, so
        // `at` itself is not scaled.
        const Affine world = Affine::translation(d.at.x, d.at.y) * Affine::scaling(d.scale.x, d.scale.y);
        if (d.texture)
            r.drawTexture(*d.texture, wholeOf(*d.texture), world, wholeOf(*d.texture), d.tint, d.opacity, d.flipX);
        else
            r.fillRect(world, Rect(0, 0, 20, 10), d.fill);
        if (d.clip) r.popClip();
    }
    r.endFrame();
}

// Draws each frame both ways and compares them; the pixels the damaged
// frame redrew, per frame.
class DamageDraw : public ::testing::Test {
protected:
    // `damaged` keeps its last frame and may redraw only what differs from it, while `whole` is
    // made to forget its own and so draws everything. Both get the same list, which makes `whole`
    // the reference.
    int64_t draw(const std::vector<Draw>& draws) {
        drawFrame(*damaged.renderer, draws);
        whole.renderer->forgetLastFrame();
        drawFrame(*whole.renderer, draws);
        // SDL may still hold queued commands; both queues must have run before differing() reads
        // the surfaces' memory directly.
        SDL_RenderFlush(damaged.renderer->sdl());
        SDL_RenderFlush(whole.renderer->sdl());
        int64_t redrawn = 0;
        // Sums the rectangles' areas, to be set against the 160 x 120 = 19200 pixels of a full
        // redraw.
        for (const SDL_Rect& r : damaged.renderer->damage()) redrawn += static_cast<int64_t>(r.w) * r.h;
        return redrawn;
    }
    // Only meaningful after draw(), which brings both surfaces up to date.
    int differing() { return differingPixels(damaged.surface, whole.surface); }

    // A fixed seed, so that the round and frame named in a failure message come up again on the
    // next run.
    std::mt19937 random{20270102};
    // Both blend by themselves, so a differing pixel comes from redrawing the damage and not from
    // two ways of blending.
    Canvas damaged{true}, whole{true};
};

// The steps build on one another: each changes the list left by the step before, and the indices
// they use depend on that. A scene starts as 0 the wallpaper, 1 to 6 the rows, 7 the label, 8 the
// photo, 9 the glow and 10 the dot.
TEST_F(DamageDraw, EachKindOfChangeRedrawsItsPixelsAsAWholeFrameWould) {
    RefPtr<Texture> wallpaper = picture(random, kWidth, kHeight, 255);
    RefPtr<Texture> label = picture(random, 30, 8, -1), otherText = picture(random, 34, 8, -1);
    RefPtr<Texture> photo = picture(random, 12, 9, 255), glow = picture(random, 20, 20, -1);
    RefPtr<Texture> row = picture(random, 60, 14, -1), dot = picture(random, 3, 3, 255, true);
    RefPtr<Texture> shade = picture(random, 1, 1, 100, true);
    const Rect list(20, 10, 70, 50);
    auto scene = [&](float scroll) {
        std::vector<Draw> d;
        d.push_back(pictureAt(wallpaper.get(), {0, 0}));
        for (int i = 0; i < 6; ++i) {
            // Rows 14 high every 12.5 points overlap a little, and every other one lies on a half
            // pixel. At scroll 0 the first (5 to 19) and fifth (55 to 69) are cut by the list's
            // edges at 10 and 60, and the sixth, from 67.5, is clipped away entirely.
            d.push_back(pictureAt(row.get(), {22, 5 + 12.5f * static_cast<float>(i) + scroll}));
            d.back().clip = list;
        }
        d.push_back(pictureAt(label.get(), {100, 90}));
        d.push_back(pictureAt(photo.get(), {110, 20.5f}, {2.7f, 2.7f}));  // a stretched picture
        d.push_back(pictureAt(glow.get(), {95, 80}, {1, 1}, 128));        // translucent, over the label
        d.push_back(pictureAt(dot.get(), {5, 100}, {8.3f, 2}));
        return d;
    };
    struct Step {
        const char* what;
        std::function<void(std::vector<Draw>&)> change;
        // False sets no bound on the redrawn pixels; the comparison with the whole frame is made
        // either way.
        bool partial;  // whether a damaged frame draws less than the whole
    };
    const Step steps[] = {
        {"unchanged", [](std::vector<Draw>&) {}, true},
        {"moved",
         [](std::vector<Draw>& d) {
             // The label moves under the glow, which has not changed itself but must be blended
             // again over the pixels the label leaves and takes.
             d[7].at = {101.5f, 88};
         },
         true},
        {"hidden", [](std::vector<Draw>& d) { d.erase(d.begin() + 9); }, true},
        {"shown",
         [&](std::vector<Draw>& d) {
             // Hangs over the screen's lower left corner, so its damage has to be cut to the
             // screen.
             d.push_back(pictureAt(glow.get(), {-5, -5}, {1, 1}, 200));
         },
         true},
        {"retinted",
         [](std::vector<Draw>& d) {
             d[7].tint = {255, 120, 40};
         },
         true},
        {"text changed", [&](std::vector<Draw>& d) { d[7].texture = otherText.get(); }, true},
        {"scrolled", [&](std::vector<Draw>& d) { d = scene(3.25f); }, true},
        {"stretched picture moved", [](std::vector<Draw>& d) { d[8].at.x -= 7; }, true},
        {"cut by the edge", [](std::vector<Draw>& d) { d[8].at.x = 150; }, true},
        {"mirrored", [](std::vector<Draw>& d) { d[9].flipX = true; }, true},
        {"a translucent fill over it",
         [](std::vector<Draw>& d) {
             d.push_back(pictureAt(nullptr, {60, 60}));
             d.back().fill = {200, 0, 0, 90};
         },
         true},
        {"the wallpaper gone: the clear shows", [](std::vector<Draw>& d) { d.erase(d.begin()); }, false},
        {"a clip narrowed", [](std::vector<Draw>& d) { d[2].clip = Rect(20, 10, 30, 50); }, true},
        {"the screen dimmed",
         [&](std::vector<Draw>& d) {
             // One translucent pixel scaled to the whole screen, drawn last: from here on any
             // change lies beneath it and needs the shade blended over it again.
             d.push_back(pictureAt(shade.get(), {0, 0}, {kWidth, kHeight}));
         },
         false},
        // SDL's cut copy of the shade would miss the pixels of its right half.
        {"a picture under the dim moved", [](std::vector<Draw>& d) { d[8].at.x -= 3; }, false},
    };
    std::vector<Draw> draws = scene(0);
    draw(draws);
    ASSERT_EQ(differing(), 0);
    for (const Step& step : steps) {
        // Applied to the running list, so inserting, removing or reordering a step shifts what the
        // later ones refer to.
        step.change(draws);
        const int64_t redrawn = draw(draws);
        EXPECT_EQ(differing(), 0) << step.what;
        if (step.partial) {
            // Matching pixels alone would also pass if every frame were redrawn whole; this bound,
            // 9600 pixels, shows that the damage was kept small.
            EXPECT_LT(redrawn, kWidth * kHeight / 2) << step.what;
        }
    }
}

// Changes over more than half the screen, with the top rows left alone (the
// bars around a scrolled chat): drawn within one rectangle around them, and
// no more shown; a stretched picture that rectangle would cut is drawn whole.
TEST_F(DamageDraw, AFrameMostlyChangedIsDrawnAroundItsDamage) {
    RefPtr<Texture> wallpaper = picture(random, kWidth, kHeight, 255);
    RefPtr<Texture> photo = picture(random, 12, 9, 255), dot = picture(random, 10, 10, 255);
    auto scene = [&](bool changed) {
        std::vector<Draw> d{pictureAt(wallpaper.get(), {0, 0})};
        // Its pixel rows 1 to 25 reach past the changes' top at row 24.
        d.push_back(pictureAt(photo.get(), {112, 95}, {2.7f, 2.7f}));
        // The dot's small move lies apart from the large fill and widens the rectangle around the
        // changes: the fill spans x 0 to 104, the dot reaches 150.
        d.push_back(pictureAt(dot.get(), {140, changed ? 45.0f : 40.0f}));
        if (changed) {
            d.push_back(pictureAt(nullptr, {0, 0}, {5.2f, 9.6f}));  // 104 x 96 pixels: over half
            d.back().fill = {200, 40, 90, 120};
        }
        return d;
    };
    draw(scene(false));
    const int64_t redrawn = draw(scene(true));
    EXPECT_EQ(differing(), 0);
    // The rectangle around the changes is 150 x 96 = 14400 pixels, under the bound of 17280. Grown
    // to take in the photo's top as well it would be 150 x 119 = 17850 and fail.
    EXPECT_LT(redrawn, kWidth * kHeight * 9 / 10) << "the rows above the changes are neither drawn nor shown";
    EXPECT_GT(redrawn, kWidth * kHeight / 2);
    // The way back uncovers what the fill hid, so the wallpaper and the photo's lower rows must be
    // restored.
    draw(scene(false));
    EXPECT_EQ(differing(), 0) << "and back";
}

// Where each of two lists is scrolled to.
struct Scrolls {
    // Offsets in points added to the rows' y; only the scene with two lists uses `second`.
    float first = 0, second = 0;
};

// A list's rows under its clip: each a filled background, a label and, with
// a picture given, that picture scaled beside it.
void addRows(std::vector<Draw>& d, const Rect& list, float scroll, Texture* label, Texture* picture = nullptr,
             Vec2 pictureScale = {1.5f, 1.5f}) {
    for (int i = 0; i < 12; ++i) {
        // Rows start 30 below the list and the last starts 115.75 above its lower edge, so
        // scrolling brings rows in and out at both edges. The step of 13.25 puts them on four
        // different fractions of a pixel.
        const float y = list.minY() - 30 + 13.25f * static_cast<float>(i) + scroll;
        // 100 x 11 points, leaving a strip of 2.25 between rows where the background shows.
        d.push_back(pictureAt(nullptr, {list.minX() + 2, y}, {5, 1.1f}));
        // A different red for each row, 40 to 205, so that a row left in the wrong place cannot
        // pass for its neighbour.
        d.back().fill = {static_cast<uint8_t>(40 + 15 * i), 200, 120, 255};
        d.push_back(pictureAt(label, {list.minX() + 4, y + 1.5f}));
        if (picture && i % 3 == 1) d.push_back(pictureAt(picture, {list.minX() + 50, y - 4}, pictureScale));
        // Clips just the draws this row added, two or three of them; the condition has to stay the
        // same as the one that adds the picture.
        for (size_t k = d.size() - (picture && i % 3 == 1 ? 3 : 2); k < d.size(); ++k) d[k].clip = list;
    }
}

// A page of one colour over the whole screen.
Draw page(Color4B colour = {230, 225, 215, 255}) {
    // The unit rectangle is 20 x 10, so scales of 8 and 12 cover the 160 x 120 screen exactly.
    Draw d = pictureAt(nullptr, {0, 0}, {kWidth / 20.0f, kHeight / 10.0f});
    d.fill = colour;
    return d;
}

TEST_F(DamageDraw, ScrolledListsComeOutAsWholeFrames) {
    RefPtr<Texture> wallpaper = picture(random, kWidth, kHeight, 255);
    RefPtr<Texture> label = picture(random, 40, 8, -1), photo = picture(random, 14, 11, 255);
    RefPtr<Texture> glow = picture(random, 50, 40, -1), tiny = picture(random, 3, 2, 255);
    // More than half the screen: drawn again whole, or moved.
    const Rect list(10, 5, 140, 100), left(2, 4, 75, 110), right(82, 4, 75, 110);
    // Holds the current frame's pictures after the scene function returns, since the draws only
    // point at them.
    std::vector<RefPtr<Texture>> fresh;
    struct Case {
        const char* what;
        std::function<std::vector<Draw>(Scrolls)> scene;
        // False only leaves the amount unchecked. A plain page looks the same wherever its pixels
        // are moved to, whereas a wallpaper moved along with the rows would be wrong.
        bool moves;  // whether a list scrolled by whole pixels alone redraws less than the screen
    };
    const Case cases[] = {
        {"rows on a plain page",
         [&](Scrolls s) {
             std::vector<Draw> d{page()};
             addRows(d, list, s.first, label.get());
             return d;
         },
         true},
        {"rows on a wallpaper",
         [&](Scrolls s) {
             std::vector<Draw> d{pictureAt(wallpaper.get(), {0, 0})};
             addRows(d, list, s.first, label.get());
             return d;
         },
         false},
        {"rows on the clear colour, a translucent page over the wallpaper's bottom",
         [&](Scrolls s) {
             // Only the wallpaper's top 20 rows reach the screen, at its bottom, and the veil
             // covers the lowest 30. Behind the list lie veiled wallpaper up to y 20, veiled clear
             // colour up to 30 and bare clear colour above.
             std::vector<Draw> d{pictureAt(wallpaper.get(), {0, -100})};
             Draw veil = page({90, 30, 30, 120});
             veil.scale.y = 3;
             d.push_back(veil);
             addRows(d, list, s.first, label.get());
             return d;
         },
         false},
        {"a translucent glow over the list",
         [&](Scrolls s) {
             std::vector<Draw> d{page()};
             addRows(d, list, s.first, label.get());
             // Stays put while the rows scroll under it: pixels moved with the list would carry
             // the glow along, so its old and new places need drawing again.
             d.push_back(pictureAt(glow.get(), {60, 70}, {1, 1}, 150));
             return d;
         },
         true},
        {"scaled pictures cut by the list's edge",
         [&](Scrolls s) {
             std::vector<Draw> d{page()};
             addRows(d, list, s.first, label.get(), photo.get());
             // A second set of rows over the same places, whose opaque backgrounds hide most of
             // the first; the tiny picture grows to 27.9 x 15.4.
             addRows(d, list, s.first, label.get(), tiny.get(), {9.3f, 7.7f});
             return d;
         },
         true},
        {"a mirrored row",
         [&](Scrolls s) {
             std::vector<Draw> d{page()};
             addRows(d, list, s.first, label.get());
             // Index 4 is the second row's label: the page is 0, and each row adds a background
             // and a label.
             d[4].flipX = true;
             return d;
         },
         true},
        {"a list reaching past the screen's top",
         [&](Scrolls s) {
             std::vector<Draw> d{page()};
             // The clip's top is at 160.5, above the screen's 120. The constant half point keeps
             // rows off whole pixels while steps between frames stay whole.
             addRows(d, Rect(10, 20, 140, 140.5f), s.first + 0.5f, label.get(), photo.get());
             return d;
         },
         true},
        // The last frame's pictures are gone: nothing may ask them.
        {"pictures made anew each frame, over the list and cut by its edge",
         [&](Scrolls s) {
             fresh = {picture(random, 40, 8, -1), picture(random, 30, 20, -1)};
             // `fresh` has just let go of the old pictures, so clearing the pool drops what still
             // held them; the new ones survive through `fresh`.
             AutoreleasePool::instance().clear();  // the last frame's are freed here
             std::vector<Draw> d{page()};
             addRows(d, list, s.first, label.get());
             d.push_back(pictureAt(fresh[0].get(), {20, 100}));
             d.back().clip = list;
             d.push_back(pictureAt(fresh[1].get(), {70, 50}, {1.5f, 1.5f}));
             return d;
         },
         false},
        {"two lists",
         [&](Scrolls s) {
             std::vector<Draw> d{page()};
             addRows(d, left, s.first, label.get());
             addRows(d, right, s.second, label.get(), photo.get());
             return d;
         },
         false},
    };
    struct Step {
        Scrolls to;
        // Compares with the step before, not with zero: -20.25 to -19.25 is one whole pixel though
        // neither position is whole, and -40 to 0 does not count because the second list moves
        // too.
        bool firstMovedAlone;  // by whole pixels
    };
    const Step steps[] = {
        {{5, 0}, true},     {{10, 0}, true},       {{7, 0}, true},       {{7.5f, 0}, false},
        {{7.5f, 4}, false}, {{-20.25f, 4}, false}, {{-19.25f, 4}, true}, {{-19.25f, -3}, false},
        {{12, 9}, false},   {{52, 9}, true},       {{-40, 9}, false},    {{0, 0}, false},
    };
    for (const Case& c : cases) {
        // Keeps the previous case's last frame from serving as the start of this one.
        damaged.renderer->forgetLastFrame();
        draw(c.scene({}));
        for (const Step& step : steps) {
            const int64_t redrawn = draw(c.scene(step.to));
            // Stops at the first mismatch, since later frames build on the pixels of this one.
            ASSERT_EQ(differing(), 0) << c.what << ", scrolled to " << step.to.first << ", " << step.to.second;
            if (c.moves && step.firstMovedAlone) {
                EXPECT_LT(redrawn, kWidth * kHeight) << c.what << ", scrolled to " << step.to.first;
            }
        }
    }
}

TEST_F(DamageDraw, RandomScrollsComeOutAsWholeFrames) {
    RefPtr<Texture> pictures[] = {
        picture(random, 40, 8, -1),  picture(random, 14, 11, 255),    picture(random, 3, 2, 255),
        picture(random, 25, 25, -1), picture(random, 1, 1, 90, true), picture(random, 6, 6, 255, true),
    };
    RefPtr<Texture> wallpaper = picture(random, kWidth, kHeight, 255);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    struct Row {
        Texture* texture;
        Vec2 at, scale;
        uint8_t opacity;
        Color4B fill;
    };
    int movedFrames = 0;
    for (int round = 0; round < 40; ++round) {
        const Rect list(uniform(-10, 30), uniform(-10, 30), uniform(90, 150), uniform(70, 130));
        std::vector<Row> rows;
        for (int i = 0; i < 30; ++i) {
            const float scales[] = {1, 1, 1, 2, 0.6f, 2.7f, 15.3f};
            // One row in five is a fill. Thirty rows 8 apart, from 60 below the list, span more
            // than its greatest height of 130, so there are rows beyond its edges to scroll in.
            Row r{
                random() % 5 == 0 ? nullptr : pictures[random() % 6].get(),
                {uniform(list.minX() - 20, list.maxX()), list.minY() - 60 + uniform(0, 1) + 8 * static_cast<float>(i)},
                {scales[random() % 7], scales[random() % 7]},
                static_cast<uint8_t>(random() % 3 == 0 ? random() : 255),
                {static_cast<uint8_t>(random()), 90, 40, static_cast<uint8_t>(random() % 2 ? 255 : random())}};
            rows.push_back(r);
        }
        const int background = static_cast<int>(random() % 3);  // a page, a wallpaper, the clear colour
        const bool overlay = random() % 2 == 0;
        const Vec2 overlayAt{uniform(-20, kWidth), uniform(-20, kHeight)};
        // Reads `rows` by reference, so an opacity changed between frames shows in the next scene.
        auto scene = [&](Vec2 scroll) {
            std::vector<Draw> d;
            if (background == 0) d.push_back(page());
            if (background == 1) d.push_back(pictureAt(wallpaper.get(), {0, 0}));
            for (const Row& r : rows) {
                d.push_back(pictureAt(r.texture, r.at + scroll, r.scale, r.opacity));
                d.back().fill = r.fill;
                d.back().clip = list;
            }
            // Not shifted by the scroll and not clipped to the list, so it may lie across the
            // list's edge.
            if (overlay) d.push_back(pictureAt(pictures[3].get(), overlayAt, {1.3f, 1}, 170));
            return d;
        };
        Vec2 scroll;
        damaged.renderer->forgetLastFrame();
        draw(scene(scroll));
        for (int frame = 0; frame < 12; ++frame) {
            switch (random() % 4) {
                // A whole number from -20 to 20. The cast to int precedes the subtraction because
                // random() is unsigned: 5 - 20 would wrap instead of giving -15.
                case 0: scroll.y += static_cast<float>(static_cast<int>(random() % 41) - 20); break;
                case 1: scroll.y += uniform(-20, 20); break;
                case 2: scroll.x += static_cast<float>(static_cast<int>(random() % 9) - 4); break;
                // No scroll at all, only one row's opacity; for a row that is a fill this changes
                // nothing in the frame.
                default: rows[random() % rows.size()].opacity = static_cast<uint8_t>(random());
            }
            movedFrames += draw(scene(scroll)) < kWidth * kHeight;
            ASSERT_EQ(differing(), 0) << "round " << round << ", frame " << frame;
        }
    }
    // Of 480 frames, more than 100 must redraw less than the screen; otherwise the comparisons
    // could pass merely by drawing everything.
    EXPECT_GT(movedFrames, 100);
}

TEST_F(DamageDraw, RandomChangesComeOutAsWholeFrames) {
    RefPtr<Texture> pictures[] = {
        picture(random, 40, 30, 255),          picture(random, 7, 3, 255, true), picture(random, 25, 25, -1),
        picture(random, kWidth, kHeight, 255), picture(random, 4, 4, 128, true), picture(random, 9, 13, -1),
        picture(random, 1, 1, 90, true),       shapedPicture(random, 33, 21),
    };
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto randomDraw = [&] {
        const float scales[] = {1, 1, 1, 2, 2.7f, 0.6f, 15.3f};
        Draw d;
        d.texture = random() % 8 == 0 ? nullptr : pictures[random() % 8].get();
        d.at = {uniform(-40, kWidth), uniform(-40, kHeight)};
        d.scale = {scales[random() % 7], scales[random() % 7]};
        // One pixel blown up over much of the screen (a dimming shade): left to SDL.
        if (d.texture == pictures[6].get()) d.scale = {uniform(20, 170), uniform(20, 130)};
        if (random() % 5 == 0) d.opacity = static_cast<uint8_t>(random() & 0xFF);
        if (random() % 5 == 0) d.tint = {static_cast<uint8_t>(random() & 0xFF), 200, 100};
        if (random() % 8 == 0) d.flipX = true;
        // May reach past the screen or be almost empty, so some draws show little or nothing.
        if (random() % 4 == 0) d.clip = Rect(uniform(0, kWidth), uniform(0, kHeight), uniform(0, 90), uniform(0, 90));
        d.fill = {static_cast<uint8_t>(random()), 90, 40, static_cast<uint8_t>(random() % 2 ? 255 : random())};
        return d;
    };
    int partialFrames = 0;
    for (int round = 0; round < 10; ++round) {
        std::vector<Draw> draws;
        for (int i = 0; i < 30; ++i) draws.push_back(randomDraw());
        damaged.renderer->forgetLastFrame();
        draw(draws);
        for (int frame = 0; frame < 30; ++frame) {
            for (int changes = 1 + static_cast<int>(random() % 3); changes-- > 0;) {
                // Not to be used after the erase or insert below, which shift the elements or move
                // them to new memory.
                Draw& d = draws[random() % draws.size()];
                switch (random() % 6) {
                    case 0: d.at.x += uniform(-6, 6); break;
                    case 1: d.at.y += uniform(-6, 6); break;
                    case 2: d.opacity = static_cast<uint8_t>(random()); break;
                    case 3: d.tint = {static_cast<uint8_t>(random()), 255, 255}; break;
                    case 4: draws.erase(draws.begin() + static_cast<long>(random() % draws.size())); break;
                    // Goes in before an existing draw, never after the last, so the new one
                    // usually appears beneath others that have not changed.
                    default: draws.insert(draws.begin() + static_cast<long>(random() % draws.size()), randomDraw());
                }
                // The next change takes a remainder by draws.size(), which must not be zero.
                if (draws.empty()) draws.push_back(randomDraw());
            }
            partialFrames += draw(draws) < kWidth * kHeight;
            ASSERT_EQ(differing(), 0) << "round " << round << ", frame " << frame;
        }
    }
    // Of 300 frames, more than 50 must be partial, or the test would say little about damage.
    EXPECT_GT(partialFrames, 50);
}

}  // namespace
