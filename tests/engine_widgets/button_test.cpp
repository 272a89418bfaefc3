// Image buttons: pictures per state, the press zoom, clicks on release
// inside, swallowing, and press-state hooks a subclass uses to scale its
// captions with the button.
#include "widget_fixture.h"

#include "engine/actions/interval_actions.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"

#include <string>
#include <vector>

using namespace eng;
using ui::Button;

namespace {

// Scales its children with the press, as the game's buttons do.
class CaptionButton : public Button {
public:
    // One picture serves for normal and pressed, so only the scale tells the two states apart. The
    // button is returned autoreleased; the caller keeps it by adding it to a parent.
    static CaptionButton* make(const std::string& normal) {
        auto* b = new CaptionButton();
        b->loadTextures(normal, normal, "");
        return autoreleased(b);
    }
    std::vector<std::string> hooks;

protected:
    void onPressStateChangedToNormal() override {
        Button::onPressStateChangedToNormal();
        changed("normal", 1);
    }
    void onPressStateChangedToPressed() override {
        Button::onPressStateChangedToPressed();
        // The factor the picture itself gets: with the default zoom of 0.1 the children go to 1.1.
        changed("pressed", 1 + getZoomScale());
    }
    void onPressStateChangedToDisabled() override {
        Button::onPressStateChangedToDisabled();
        changed("disabled", 1);
    }

private:
    // Called after the base class hook, so the button's own picture has already changed. Actions
    // are stopped before the scale is set, because one still running could go on changing the
    // child; this stops every action of the child, not just scaling ones.
    void changed(const char* state, float scale) {
        hooks.push_back(state);
        for (Node* child : getChildren()) {
            child->stopAllActions();
            child->setScale(scale);
        }
    }
};

class ButtonTest : public WidgetTest {
protected:
    // An empty name means the state has no picture of its own. The button is added to the scene,
    // which keeps it alive for the test.
    Button* button(const std::string& pressed = "", const std::string& disabled = "") {
        Button* b = Button::create(picture("n.png", 100, 60), pressed, disabled);
        b->setPosition(200, 200);  // covers 150..250 x 170..230
        scene_->addChild(b);
        return b;
    }
};

}  // namespace

TEST_F(ButtonTest, PressShowsThePressedPictureZoomedAndReleaseInsideClicks) {
    Button* b = button(picture("p.png", 100, 60), picture("d.png", 100, 60));
    int clicks = 0;
    b->addClickEventListener([&](Ref* sender) {
        EXPECT_EQ(sender, b);
        ++clicks;
    });
    EXPECT_EQ(b->getContentSize(), Size(100, 60));
    press({200, 200});
    EXPECT_EQ(b->pictureName(), "p.png");
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1.1f);
    EXPECT_FLOAT_EQ(b->getScale(), 1);  // only the picture grows
    release({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->pictureName(), "n.png");
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1);

    // Sliding off and releasing outside is no click; the press ends.
    press({200, 200});
    // Leaving the button ends the pressed state at once, before the finger lifts, so the release
    // that follows has no press to turn into a click.
    moveTo({400, 400});
    EXPECT_STREQ(b->stateName(), "normal");
    release({400, 400});
    EXPECT_EQ(clicks, 1);

    b->setZoomScale(0.25f);
    press({200, 200});
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1.25f);
    release({200, 200});
    // The zoom scale is still 0.25 here; switching the press action off overrides it without
    // resetting it.
    b->setPressedActionEnabled(false);
    press({200, 200});
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1);
    release({200, 200});
}

TEST_F(ButtonTest, StatesWithoutAPictureShowTheNormalOne) {
    Button* b = button();
    press({200, 200});
    EXPECT_EQ(b->pictureName(), "n.png");
    EXPECT_STREQ(b->stateName(), "pressed");
    release({200, 200});
    b->setEnabled(false);
    EXPECT_STREQ(b->stateName(), "disabled");
    EXPECT_EQ(b->pictureName(), "n.png");
}

TEST_F(ButtonTest, ADisabledButtonNeitherClicksNorBlocksWhatIsBehind) {
    Button* behind = Button::create(picture("big.png", 400, 400));
    behind->setPosition(200, 200);
    // Covers 0..400 both ways and so lies under the tap as well. The order of -1 puts it behind
    // the button added next.
    scene_->addChild(behind, -1);
    Button* b = button("", picture("d.png", 100, 60));
    int front = 0, back = 0;
    b->addClickEventListener([&](Ref*) { ++front; });
    behind->addClickEventListener([&](Ref*) { ++back; });
    tap({200, 200});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);  // swallowed by the enabled button
    b->setEnabled(false);
    EXPECT_EQ(b->pictureName(), "d.png");
    tap({200, 200});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);
    b->setEnabled(true);
    EXPECT_EQ(b->pictureName(), "n.png");
    tap({200, 200});
    EXPECT_EQ(front, 2);
}

TEST_F(ButtonTest, AMissingPictureGivesNoButton) {
    EXPECT_EQ(Button::create("nowhere/none.png"), nullptr);
    // One missing picture among those named is enough to give null, even when the normal one
    // loads. Naming none at all is allowed.
    EXPECT_EQ(Button::create(picture("n.png", 10, 10), "nowhere/pressed.png"), nullptr);
    EXPECT_NE(Button::create(), nullptr);
}

TEST_F(ButtonTest, HooksRunAfterThePictureChangeAndChildrenFollowTheZoom) {
    CaptionButton* b = CaptionButton::make(picture("n.png", 100, 60));
    b->setPosition(200, 200);
    scene_->addChild(b);
    Label* caption = Label::createWithTTF("确定", "fonts/HiraProW3.otf", 25);
    b->addChild(caption);
    // Five seconds is far longer than the press takes, so the move is still running when the hook
    // stops it; the count of 0 below would otherwise prove nothing.
    caption->runAction(MoveBy::create(5, {10, 0}));
    press({200, 200});
    EXPECT_FLOAT_EQ(caption->getScale(), 1.1f);
    EXPECT_EQ(caption->getNumberOfRunningActions(), 0u);
    release({200, 200});
    EXPECT_FLOAT_EQ(caption->getScale(), 1);
    press({200, 200});
    // Disabling while the finger is down goes straight from pressed to disabled: the list below
    // has no "normal" between the last two entries.
    b->setEnabled(false);
    EXPECT_FLOAT_EQ(caption->getScale(), 1);
    EXPECT_EQ(b->hooks, (std::vector<std::string>{"pressed", "normal", "pressed", "disabled"}));
}

TEST_F(ButtonTest, AClickThatRemovesTheButtonIsSafe) {
    Button* b = button();
    // The parent lets go of the button while the button's own click is still being handled, so the
    // button has to stay alive until that call returns.
    b->addClickEventListener([b](Ref*) { b->removeFromParent(); });
    tap({200, 200});
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}
