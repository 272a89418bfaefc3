// The node tree: order of children, opacity, geometry, removal with cleanup, release pool.
#include "engine_fixture.h"

#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/node.h"

#include <string>
#include <vector>

using namespace eng;

namespace {

// Lists the tags in the order the nodes are visited, so a test can compare a whole draw order as
// one vector. Nodes the walk skips leave no entry.
std::vector<int> drawOrderTags(Node* root) {
    std::vector<int> tags;
    root->forEachVisibleInDrawOrder([&](Node* n) { tags.push_back(n->getTag()); });
    return tags;
}

// Counts its own destruction.
class Probe : public Node {
public:
    // The counter is borrowed and written to in the destructor, so a probe must die before the
    // test's local counter does.
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    // Sums the frame times, so it stays 0 for as long as the per-frame update is not being called.
    void update(float dt) override { updated += dt; }
    float updated = 0;

private:
    int* deaths_;
};

}  // namespace

TEST_F(EngineTest, ChildrenDrawByZOrderWithTiesInInsertionOrder) {
    Node* root = Node::create();
    root->setTag(0);
    struct Case {
        int tag, z;
    };
    // The z-orders are mixed on purpose. Sorted, they give 2 and 5 at -1, then the root, then 4 at
    // 0, then 1, 3 and 6 at 5 as they were added.
    for (Case c : {Case{1, 5}, Case{2, -1}, Case{3, 5}, Case{4, 0}, Case{5, -1}, Case{6, 5}})
        root->addChild(Node::create(), c.z, c.tag);
    // Negative z-orders go behind the parent.
    EXPECT_EQ(drawOrderTags(root), (std::vector<int>{2, 5, 0, 4, 1, 3, 6}));

    // A new z-order puts the node last among its equals.
    root->getChildByTag(1)->setLocalZOrder(5);
    // Node 1 already had z-order 5, so even setting the value it has moves it behind 3 and 6.
    EXPECT_EQ(drawOrderTags(root), (std::vector<int>{2, 5, 0, 4, 3, 6, 1}));
}

TEST_F(EngineTest, AddChildKeepsTheChildsOwnZOrderAndTagWhenNoneIsGiven) {
    Node* root = Node::create();
    Node* child = Node::create();
    child->setLocalZOrder(7);
    child->setTag(42);
    // The short form of addChild must not put defaults over the 7 and the 42 set before.
    root->addChild(child);
    EXPECT_EQ(child->getLocalZOrder(), 7);
    EXPECT_EQ(root->getChildByTag(42), child);
    EXPECT_EQ(child->getParent(), root);
}

TEST_F(EngineTest, AChildWithAParentIsNotAddedTwice) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The refused add logs a line, which is expected here: it is kept off stderr and counted
    // through the capture.
    log::setEchoToStderr(false);
    log::Capture capture;
    b->addChild(child);
    log::setEchoToStderr(true);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

TEST_F(EngineTest, InvisibleSubtreesAreSkipped) {
    Node* root = Node::create();
    Node* hidden = Node::create();
    hidden->setTag(1);
    hidden->setVisible(false);
    Node* inside = Node::create();
    inside->setTag(2);
    hidden->addChild(inside);
    root->addChild(hidden);
    root->setTag(0);
    EXPECT_EQ(drawOrderTags(root), (std::vector<int>{0}));
    // The inner node was never hidden itself; the answer comes from its hidden parent.
    EXPECT_FALSE(inside->isVisibleInTree());
}

TEST_F(EngineTest, OpacityCascadesThroughEveryAncestor) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    c->setOpacity(255);
    EXPECT_EQ(c->getOpacity(), 255);
    // Integer arithmetic: 128 * 128 / 255 is 64. The opaque c below shows the same 64, while its
    // own opacity still reads 255.
    EXPECT_EQ(b->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(c->getDisplayedOpacity(), 128 * 128 / 255);
    a->setOpacity(0);
    EXPECT_EQ(c->getDisplayedOpacity(), 0);
}

TEST_F(EngineTest, PositionPlacesTheAnchorPointThroughScales) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setScaleX(-1);  // mirrored
    parent->addChild(child);

    // The position places the anchor, which is the point (20, 10) of the child. In the world that
    // is 100 + 2 * 10 = 120 across and 200 + 2 * 10 = 220 up, and mirroring about the anchor does
    // not move it.
    EXPECT_EQ(child->convertToWorldSpace(child->getAnchorPointInPoints()), Vec2(120, 220));
    // In the parent's units: 40 x 20 centred on (10, 10), with a positive width in spite of the
    // negative scale.
    EXPECT_EQ(child->getBoundingBox(), Rect(-10, 0, 40, 20));
    Vec2 back = child->convertToNodeSpace({120, 220});
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // The child's left edge is at -10 in its parent, so at 100 - 2 * 10 = 80 in the world. The two
    // points lie one unit either side of it.
    EXPECT_TRUE(child->containsWorldPoint({81, 201}));
    EXPECT_FALSE(child->containsWorldPoint({79, 201}));
}

TEST_F(EngineTest, RemoveWithCleanupStopsActionsSchedulesAndListeners) {
    Scene* scene = runScene();
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    probe->autorelease();
    scene->addChild(probe);
    probe->retain();  // outlive the removal to look at it
    probe->runAction(MoveBy::create(10, {100, 0}));
    probe->scheduleUpdate();
    int fired = 0;
    // An interval of 0 fires once a frame, hence the single call after one frame below.
    probe->schedule([&](float) { ++fired; }, 0, "tick");
    // The test holds its own reference, so that the listener can still be asked about its
    // registration after the removal.
    RefPtr<EventListenerTouchOneByOne> listener(EventListenerTouchOneByOne::create());
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), probe);
    frames(1);
    ASSERT_EQ(fired, 1);
    ASSERT_GT(probe->updated, 0);

    probe->removeFromParent();
    EXPECT_FALSE(probe->isRunning());
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(probe->isScheduled("tick"));
    EXPECT_FALSE(listener->isRegistered());
    // The values are noted after the removal and compared three frames later, to show that neither
    // the update nor the move goes on.
    float updated = probe->updated;
    Vec2 at = probe->getPosition();
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(probe->updated, updated);
    EXPECT_EQ(probe->getPosition(), at);
    // The pool let go at the end of the first frame and the scene on removal, so the retain above
    // is the last reference.
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(EngineTest, RemoveWithoutCleanupPausesAndResumesOnReAdd) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    // Half of the one-second move: x is about 30 when the node is taken out.
    frames(30);
    // The parent may hold the only reference by now, so the node needs another until it has been
    // added again.
    node->retain();
    node->removeFromParent(false);
    Vec2 paused = node->getPosition();
    frames(10);
    EXPECT_EQ(node->getPosition(), paused);
    scene->addChild(node);
    node->release();
    frames(30);
    // Thirty frames before and thirty after make the full second. The ten in between do not count,
    // or the move would have ended early.
    EXPECT_NEAR(node->getPosition().x, 60, 1e-3);
}

TEST_F(EngineTest, SchedulesMadeBeforeEnteringWaitForTheScene) {
    Scene* scene = runScene();
    int deaths = 0;
    // The reference must be held here, because a frame passes, and the pool is emptied, before the
    // node has a parent.
    RefPtr<Probe> probe(makeAutoreleased<Probe>(&deaths));
    probe->scheduleUpdate();
    frames(1);
    EXPECT_EQ(probe->updated, 0);
    scene->addChild(probe.get());
    frames(1);
    EXPECT_GT(probe->updated, 0);
    // It counts its death in this test's counter: it dies here, not with the scene.
    probe->removeFromParent();
}

TEST_F(EngineTest, ReleasePoolDeletesWhatNobodyRetainedAtTheEndOfTheFrame) {
    Scene* scene = runScene();
    int deaths = 0;
    auto* orphan = new Probe(&deaths);
    orphan->autorelease();
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    scene->addChild(kept);
    // The orphan has no owner but is still alive: the pool deletes at the end of a frame, not at
    // once.
    EXPECT_EQ(deaths, 0);
    frames(1);
    EXPECT_EQ(deaths, 1);  // the orphan
    // Only the scene still holds it, so removal deletes it immediately, without waiting for a
    // frame.
    kept->removeFromParent();
    EXPECT_EQ(deaths, 2);
}

TEST_F(EngineTest, RemovingAllChildrenReleasesThem) {
    int deaths = 0;
    Node* root = Node::create();
    // Clearing the pool below would otherwise delete the root and its children with it.
    root->retain();
    for (int i = 0; i < 3; ++i) root->addChild(makeAutoreleased<Probe>(&deaths));
    // After this the parent's references are the only ones left, so the deaths counted next come
    // from removeAllChildren alone.
    AutoreleasePool::instance().clear();
    EXPECT_EQ(deaths, 0);
    root->removeAllChildren();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    root->release();
}
