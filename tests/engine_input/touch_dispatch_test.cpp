// Touch and key dispatch: front-most first, swallowing, claims, visibility.
#include "../engine_scene/engine_fixture.h"

#include "engine/input/desktop_keys.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"
#include "engine/scene/transition.h"

#include <string>
#include <vector>

using namespace eng;

namespace {

class TouchTest : public EngineTest {
protected:
    EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }
    // A 100 x 100 node at the origin whose listener records what it hears.
    Node* target(Node* parent, const std::string& name, int z, bool takes, bool swallows) {
        Node* node = Node::create();
        node->setContentSize({100, 100});
        parent->addChild(node, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, takes, node](Touch* t, Event*) {
            heard.push_back(name + ".began");
            return takes && node->containsWorldPoint(t->getLocation());
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard.push_back(name + ".cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return node;
    }
    void tap(Vec2 at) {
        dispatcher().touch(TouchPhase::Began, 0, at);
        dispatcher().touch(TouchPhase::Moved, 0, at);
        dispatcher().touch(TouchPhase::Ended, 0, at);
    }
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(TouchTest, FrontMostHearsFirstAndASwallowingTakerHidesTheTouch) {
    Scene* scene = runScene();
    target(scene, "back", 1, true, false);
    Node* parent = Node::create();
    scene->addChild(parent, 2);
    target(parent, "middle", 0, true, false);
    target(scene, "front", 3, true, true);
    tap({50, 50});
    EXPECT_EQ(heard, (std::vector<std::string>{"front.began", "front.moved", "front.ended"}));
}

TEST_F(TouchTest, NonSwallowingTakersShareTheTouchAndRefusersHearOnlyTheStart) {
    Scene* scene = runScene();
    target(scene, "back", 1, true, false);
    target(scene, "refuser", 2, false, true);
    target(scene, "front", 3, true, false);
    tap({50, 50});
    EXPECT_EQ(heard, (std::vector<std::string>{"front.began", "refuser.began", "back.began", "front.moved",
                                               "back.moved", "front.ended", "back.ended"}));
}

TEST_F(TouchTest, InvisibleDetachedAndRemovedNodesHearNothing) {
    Scene* scene = runScene();
    Node* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent);
    target(hiddenParent, "hidden", 0, true, false);
    Node* orphanRoot = Node::create();
    orphanRoot->retain();
    target(orphanRoot, "detached", 0, true, false);
    Node* removed = target(scene, "removed", 0, true, false);
    removed->removeFromParent();
    tap({50, 50});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(dispatcher().listenerCount(), 2u);  // the hidden and the detached one remain registered
    orphanRoot->release();
}

TEST_F(TouchTest, ZeroOpacityStillTakesTouches) {
    Scene* scene = runScene();
    Node* blocker = target(scene, "blocker", 5, true, true);
    blocker->setOpacity(0);
    target(scene, "below", 1, true, false);
    tap({10, 10});
    EXPECT_EQ(heard.front(), "blocker.began");
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(TouchTest, AClaimedTouchEndsEvenIfItsNodeHidesMeanwhile) {
    Scene* scene = runScene();
    Node* node = target(scene, "button", 0, true, true);
    dispatcher().touch(TouchPhase::Began, 0, {50, 50});
    node->setVisible(false);
    dispatcher().touch(TouchPhase::Ended, 0, {50, 50});
    EXPECT_EQ(heard, (std::vector<std::string>{"button.began", "button.ended"}));
    // Touches that never began are ignored.
    dispatcher().touch(TouchPhase::Ended, 9, {50, 50});
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(TouchTest, CancellingEndsTouchesInProgress) {
    Scene* scene = runScene();
    target(scene, "button", 0, true, true);
    dispatcher().touch(TouchPhase::Began, 0, {50, 50});
    dispatcher().cancelAllTouches();
    EXPECT_EQ(heard, (std::vector<std::string>{"button.began", "button.cancelled"}));
}

TEST_F(TouchTest, NoTouchesReachTheScenesDuringATransition) {
    runScene();
    Scene* next = Scene::create();
    target(next, "next", 0, true, true);
    director().replaceScene(TransitionFade::create(0.5f, next));
    frames(1);
    tap({50, 50});
    EXPECT_TRUE(heard.empty());
    frames(40);
    tap({50, 50});
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(TouchTest, KeyReleasesReachVisibleListenersWithTheBackKeyCode) {
    Scene* scene = runScene();
    std::vector<int> codes;
    Node* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    for (Node* node : {static_cast<Node*>(scene), hidden}) {
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&codes](int code, Event*) { codes.push_back(code); };
        dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    }
    dispatcher().key(KeyCode::Back, true);
    dispatcher().key(KeyCode::Back, false);
    EXPECT_EQ(codes, (std::vector<int>{6}));
}

TEST_F(TouchTest, TextGoesToTheFocusedTargetOnly) {
    struct Field : TextInputTarget {
        std::string text;
        bool submitted = false;
        void insertText(std::string_view s) override { text += s; }
        void deleteBackward() override {
            if (!text.empty()) text.pop_back();
        }
        void submit() override { submitted = true; }
    } field;
    auto& input = TextInput::instance();
    EXPECT_FALSE(input.insertText("lost"));
    input.focus(&field);
    input.insertText("abc");
    input.deleteBackward();
    input.submit();
    input.release(&field);
    EXPECT_FALSE(input.insertText("late"));
    EXPECT_EQ(field.text, "ab");
    EXPECT_TRUE(field.submitted);
}

// Escape is the back key first, so a screen's back behaviour runs as the
// phone's; Return is the focused text input's until it lets go.
TEST_F(TouchTest, DesktopKeysGoOutAsTheScreensHearThem) {
    Scene* scene = runScene();
    std::vector<int> codes;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&codes](int code, Event*) { codes.push_back(code); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    struct Field : TextInputTarget {
        int submits = 0;
        void insertText(std::string_view) override {}
        void deleteBackward() override {}
        void submit() override { ++submits; }
    } field;

    for (bool pressed : {true, false}) desktop_keys::escape(dispatcher(), pressed);
    TextInput::instance().focus(&field);
    for (bool pressed : {true, false}) desktop_keys::enter(dispatcher(), pressed);
    TextInput::instance().release(&field);
    for (bool pressed : {true, false}) desktop_keys::enter(dispatcher(), pressed);

    EXPECT_EQ(codes, (std::vector<int>{KeyCode::Back, KeyCode::Escape, KeyCode::Enter}));
    EXPECT_EQ(field.submits, 1);
}

// The named keys go out under their own codes, and none of them while a text
// input has the focus: typing a digit or a blank must not answer in the chat.
TEST_F(TouchTest, NamedDesktopKeysGoOutUnlessATextInputHasTheFocus) {
    Scene* scene = runScene();
    std::vector<int> codes;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&codes](int code, Event*) { codes.push_back(code); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    struct Field : TextInputTarget {
        void insertText(std::string_view) override {}
        void deleteBackward() override {}
        void submit() override {}
    } field;

    const struct {
        const char* name;
        int code;
    } named[] = {{"space", KeyCode::Space},       {"3", KeyCode::digit(3)}, {"ctrl+4", KeyCode::ctrlDigit(4)},
                 {"pagedown", KeyCode::PageDown}, {"home", KeyCode::Home},  {"up", KeyCode::Up}};
    for (const auto& key : named) {
        ASSERT_EQ(desktop_keys::byName(key.name), key.code) << key.name;
        desktop_keys::press(dispatcher(), key.code, true);
    }
    EXPECT_EQ(codes.size(), std::size(named));
    for (const char* unknown : {"escape", "return", "ctrl+5", "5", "Space", ""})
        EXPECT_FALSE(desktop_keys::byName(unknown)) << unknown;

    codes.clear();
    TextInput::instance().focus(&field);
    desktop_keys::press(dispatcher(), KeyCode::Space, true);
    TextInput::instance().release(&field);
    EXPECT_TRUE(codes.empty());
}
