// A frame in which nothing changed is not visited at all, and every kind of
// change to a node brings the next frame back: a change the director missed
// would leave the screen showing the past.
#include "engine_fixture.h"

#include "canvas.h"
#include "engine/scene/overlay.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"

#include <SDL.h>

#include <functional>
#include <string>

using namespace eng;

namespace {

// Counts the times the tree reached it while drawing.
class CountingNode : public Node {
public:
    static CountingNode* make() { return autoreleased(new CountingNode()); }
    void draw(Renderer&, const Affine&, uint8_t) override { ++draws; }
    int draws = 0;
};

RefPtr<Texture> square(Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    RefPtr<Texture> t(Texture::createFromSurface(s));
    SDL_FreeSurface(s);
    return t;
}

class UnchangedFrameTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        director().setFrameSize({kWidth, kHeight});
        director().setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FixedWidth);
        director().setRenderer(canvas.renderer.get());
        scene = runScene();
        counter = CountingNode::make();
        scene->addChild(counter.get());
        picture = Sprite::createWithTexture(red.get());
        picture->setPosition(20, 20);
        scene->addChild(picture);
        frames(2);
    }
    void TearDown() override {
        EngineTest::TearDown();
        director().setRenderer(nullptr);
    }
    // Whether the next frame reached the tree.
    bool nextFrameVisits() {
        int before = counter->draws;
        frames(1);
        return counter->draws > before;
    }

    Canvas canvas{true};
    RefPtr<Texture> red = square(0xFFFF0000), blue = square(0xFF0000FF);
    Scene* scene = nullptr;
    RefPtr<CountingNode> counter;  // held: a case takes it out of the tree and reads its count after
    Sprite* picture = nullptr;
};

TEST_F(UnchangedFrameTest, NothingChangedIsNotVisited) {
    EXPECT_FALSE(nextFrameVisits());
    EXPECT_FALSE(nextFrameVisits());
    // The same values set again change nothing either.
    picture->setPosition(20, 20);
    picture->setVisible(true);
    picture->setOpacity(255);
    picture->setTexture(red.get());
    EXPECT_FALSE(nextFrameVisits());
}

TEST_F(UnchangedFrameTest, EveryKindOfChangeIsDrawn) {
    const struct {
        std::string name;
        std::function<void(UnchangedFrameTest&)> change;
    } cases[] = {
        {"position", [](UnchangedFrameTest& t) { t.picture->setPositionX(21); }},
        {"anchor",
         [](UnchangedFrameTest& t) {
             t.picture->setAnchorPoint({0, 0});
         }},
        {"size",
         [](UnchangedFrameTest& t) {
             t.picture->setContentSize({9, 9});
         }},
        {"scale", [](UnchangedFrameTest& t) { t.picture->setScaleY(2); }},
        {"visibility", [](UnchangedFrameTest& t) { t.picture->setVisible(false); }},
        {"opacity", [](UnchangedFrameTest& t) { t.picture->setOpacity(100); }},
        {"colour",
         [](UnchangedFrameTest& t) {
             t.picture->setColor({1, 2, 3});
         }},
        {"order", [](UnchangedFrameTest& t) { t.picture->setLocalZOrder(0); }},
        {"picture", [](UnchangedFrameTest& t) { t.picture->setTexture(t.blue.get()); }},
        {"picture part",
         [](UnchangedFrameTest& t) {
             t.picture->setTextureRect({0, 0, 4, 4});
         }},
        {"mirror", [](UnchangedFrameTest& t) { t.picture->setFlippedX(true); }},
        {"child added", [](UnchangedFrameTest& t) { t.picture->addChild(Node::create()); }},
        {"child removed", [](UnchangedFrameTest& t) { t.picture->removeFromParent(); }},
        {"children removed", [](UnchangedFrameTest& t) { t.scene->removeAllChildren(); }},
        {"overlay", [](UnchangedFrameTest&) { Overlay::instance().add(Node::create(), 0, false); }},
        {"scene", [](UnchangedFrameTest&) { director().replaceScene(Scene::create()); }},
        {"lost window pixels", [](UnchangedFrameTest& t) { t.canvas.renderer->forgetLastFrame(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(nextFrameVisits());
        c.change(*this);
        // Where the counter left the tree, the frame's new drawing shows the visit.
        const int before = counter->draws;
        frames(1);
        EXPECT_TRUE(director().lastFrameDrawn() || counter->draws > before);
    }
}

}  // namespace
