// The shared widgets: SmartButton's children follow its press states, the
// yes/no dialog's layout and answers, dialogManager, the screenshot share, the
// toast and the desktop's notices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "app/game.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/overlay.h"
#include "engine/widgets/label.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "platform/localized_string.h"
#include "ui/click_blocker.h"
#include "ui/desktop_notices.h"
#include "ui/dialog_manager.h"
#include "ui/screenshot_share.h"
#include "ui/smart_button.h"
#include "ui/toast.h"
#include "ui/yes_no_dialog.h"

namespace {

class SharedWidgetsTest : public HomeTest {};

// Exposes the press-state hooks the engine calls on touches.
class PressableButton : public SmartButton {
public:
    using SmartButton::onPressStateChangedToDisabled;
    using SmartButton::onPressStateChangedToNormal;
    using SmartButton::onPressStateChangedToPressed;
};

TEST_F(SharedWidgetsTest, ChildrenFollowThePressStateEvenWhileAnimating) {
    auto* button = eng::autoreleased(new PressableButton());
    ASSERT_TRUE(button->loadTextures("other/ynDialogbtn.png", "other/ynDialogbtn.png", ""));
    // With a zoom of 0.12 a pressed button and its children stand at 1 + 0.12 = 1.12, and going
    // back to normal returns the children to 1.
    button->setZoomScale(0.12f);
    eng::Label* caption = eng::Label::createWithTTF("OK", "fonts/HiraProW3.otf", 25);
    button->addChild(caption);

    button->setHighlighted(true);
    EXPECT_FLOAT_EQ(caption->getScale(), 1.12f);
    EXPECT_FLOAT_EQ(button->getPictureScale(), 1.12f) << "the engine's own zoom ran first";

    // A five-second move is still running when the state changes. The button stops it while
    // setting the child's scale, so no action of the child goes on across a change of press state.
    caption->runAction(eng::MoveBy::create(5, {100, 0}));
    button->setHighlighted(false);
    EXPECT_FLOAT_EQ(caption->getScale(), 1.0f);
    EXPECT_EQ(caption->getNumberOfRunningActions(), 0u) << "a running action on a child is stopped";

    // Calls the hook itself to reach the pressed state, then disables the button; the disabled
    // state has to undo the scale and stop the child's action just as the normal one does.
    button->onPressStateChangedToPressed();
    caption->runAction(eng::MoveBy::create(5, {100, 0}));
    button->setEnabled(false);
    EXPECT_FLOAT_EQ(caption->getScale(), 1.0f);
    EXPECT_EQ(caption->getNumberOfRunningActions(), 0u);
}

TEST_F(SharedWidgetsTest, MissingPictureGivesNull) {
    // A picture that cannot be loaded makes create return null, so callers have to check the
    // result; without arguments it gives a button with no picture.
    EXPECT_EQ(SmartButton::create("nowhere/none.png", "", "", eng::ui::Widget::TextureResType::Local), nullptr);
    EXPECT_NE(SmartButton::create(), nullptr);
}

TEST_F(SharedWidgetsTest, ClickBlockerCoversTheScreen) {
    SmartButton* blocker = createClickBlocker("profile/bg_blackout.png");
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->getPosition(), Game::SCREEN_CENTER);
    // The scale equals the screen's size in units, so even a picture one unit wide and high covers
    // the whole screen.
    EXPECT_FLOAT_EQ(blocker->getScaleX(), Game::SCREEN_SIZE.x);
    EXPECT_FLOAT_EQ(blocker->getScaleY(), Game::SCREEN_SIZE.y);
    EXPECT_EQ(blocker->getOpacity(), 255);
}

struct DialogPart {
    std::string_view what;
    eng::Vec2 position;
    int z;
};

// Panel 640 x 320 on a 640-wide screen: s = 1; buttons 300 x 80:
// dx = 320 - 10 - 150 = 160, dy = 160 - 20 - 40 = 100.
TEST_F(SharedWidgetsTest, DialogLayoutWithTwoButtons) {
    eng::Node* parent = eng::Node::create();
    std::vector<int> answers;
    eng::Node* dialog = buildYesNoDialog(parent, {"标题", "消息", "是   ", "否      "},
                                         [&](eng::Ref*, int which) { answers.push_back(which); });
    EXPECT_EQ(dialog->getParent(), parent);
    EXPECT_EQ(dialog->getLocalZOrder(), 3012);
    const eng::Vec2 C = Game::SCREEN_CENTER;
    // Each caption shares the position of its button: yes at C - (160, 100), to the left and below
    // the middle, and no mirrored to the right. The title lies as far above the middle as the
    // buttons lie below it.
    const DialogPart parts[] = {
        {"profile/bg_blackout.png", C, 3007},
        {"other/ynDialog.png", C, 3010},
        {"消息", C, 3010},
        {"标题", C + eng::Vec2(0, 100), 3010},
        {"是   ", C - eng::Vec2(160, 100), 3010},
        {"否      ", C + eng::Vec2(160, -100), 3010},
    };
    for (const DialogPart& part : parts) {
        // The field holds either a picture's path or a label's text, so it is tried as a picture
        // first and as a text only when no node shows it.
        eng::Node* node = nodeShowing(dialog, part.what);
        if (!node) node = labelWithText(dialog, part.what);
        ASSERT_NE(node, nullptr) << part.what;
        EXPECT_EQ(node->getPosition(), part.position) << part.what;
        EXPECT_EQ(node->getLocalZOrder(), part.z) << part.what;
    }
    std::vector<eng::Node*> buttons = nodesShowing(dialog, "other/ynDialogbtn.png");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getPosition(), C - eng::Vec2(160, 100));
    EXPECT_EQ(buttons[1]->getPosition(), C + eng::Vec2(160, -100));
    EXPECT_EQ(labelWithText(dialog, "是   ")->getTextColor(), (eng::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(labelWithText(dialog, "消息")->getTextColor(), (eng::Color4B{255, 255, 255, 255}));
}

// The offset in x is scaled twice (s = screen width / 640) where the buttons
// stay inside the panel; on a wider screen twice would carry them past its
// side and the screen's edge, so it is scaled once there.
TEST_F(SharedWidgetsTest, DialogButtonOffsetIsScaledTwiceWhereItFits) {
    // Traced for 768: s = 1.2, so a button is 360 wide and the middle is 384. Scaled once, dx is
    // 192 and the left edge lies at 384 - 192 - 180 = 12; scaled twice, dx would be 230.4 and the
    // edge -26.4, off the screen. For 540 the double scaling gives about 113.9.
    const struct {
        float width;
        float dx;
    } cases[] = {
        {640, 160},
        {540, 160 * (540.0f / 640) * (540.0f / 640)},
        {768, 160 * 1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The dialog takes its scale and centre from Game while it is built, so the metrics have
        // to be set before the call.
        Game::setScreenMetrics({0, 0}, {c.width, 1024}, {c.width, 1024});
        eng::Node* dialog = buildYesNoDialog(eng::Node::create(), {"", "m", "y", "n"}, [](eng::Ref*, int) {});
        std::vector<eng::Node*> buttons = nodesShowing(dialog, "other/ynDialogbtn.png");
        ASSERT_EQ(buttons.size(), 2u);
        const float s = c.width / 640;
        const eng::Vec2 C = Game::SCREEN_CENTER;
        EXPECT_NEAR(buttons[0]->getPositionX(), C.x - c.dx, 1e-3);
        EXPECT_NEAR(buttons[1]->getPositionX(), C.x + c.dx, 1e-3);
        EXPECT_NEAR(buttons[0]->getPositionY(), C.y - 100 * s, 1e-3);
        EXPECT_FLOAT_EQ(buttons[0]->getScale(), s);
        const float half = buttons[0]->getContentSize().width * s / 2;
        EXPECT_GE(buttons[0]->getPositionX() - half, 0);
        EXPECT_LE(buttons[1]->getPositionX() + half, c.width);
    }
}

TEST_F(SharedWidgetsTest, NoticeHasOneCentredButton) {
    // The empty yes text turns the dialog into a notice: the one button left carries the last text
    // and sits in the middle, 100 below the centre like the buttons of a pair.
    eng::Node* dialog =
        buildYesNoDialog(eng::Node::create(), {"", "5一分钟内速度变成2倍了。", "", "OK"}, [](eng::Ref*, int) {});
    std::vector<eng::Node*> buttons = nodesShowing(dialog, "other/ynDialogbtn.png");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getPosition(), Game::SCREEN_CENTER - eng::Vec2(0, 100));
    EXPECT_EQ(labelWithText(dialog, "OK")->getPosition(), buttons[0]->getPosition());
}

TEST_F(SharedWidgetsTest, DialogManagerPassesYesToTheListenerOnly) {
    struct Counter : dialogListener {
        int yes = 0;
        void onClickYes() override { ++yes; }
    } counter;
    dialogManager* manager = dialogManager::getInstance();
    // The manager is a singleton that outlives this test's local counter, so the test starts from
    // no listener and takes the counter out again before it goes out of scope.
    manager->setdialogListener(nullptr);
    manager->onClickYes();  // nothing to call: must not fail
    manager->setdialogListener(&counter);
    manager->onClickYes();
    manager->setdialogListener(nullptr);
    manager->onClickYes();
    EXPECT_EQ(counter.yes, 1);
    EXPECT_EQ(dialogManager::getInstance(), manager);
}

TEST_F(SharedWidgetsTest, ShareDescriptionStaysInRangeAndJoinsTwoTexts) {
    const std::string end = LocalizedString("SHARE_DESC_end", "ERROR");
    for (int count : {kGiftAlbumDescriptions, kProfileCardDescriptions}) {
        std::set<std::string> seen;
        // A fixed seed makes the 400 draws the same on each run. The two sets are equal only if no
        // number outside 1 to count is drawn and each one inside turns up at least once.
        eng::Rand48::process().seed(7);
        for (int i = 0; i < 400; ++i) seen.insert(shareDescription(count));
        std::set<std::string> expected;
        for (int k = 1; k <= count; ++k)
            expected.insert(LocalizedString("SHARE_DESC_" + std::to_string(k), "ERROR") + end);
        EXPECT_EQ(seen, expected) << count << " descriptions";
    }
}

TEST_F(SharedWidgetsTest, FailedCaptureOnlyLogs) {
    eng::log::Capture log;
    // One capture collects the lines of both calls, so the absence of the success line has to be
    // checked before the second call writes it.
    shareCapscreen(false, "capscreen.png", kGiftAlbumDescriptions);
    EXPECT_TRUE(log.contains("Capture screen failed."));
    EXPECT_FALSE(log.contains("Capture screen succeed."));
    shareCapscreen(true, "capscreen.png", kGiftAlbumDescriptions);
    EXPECT_TRUE(log.contains("Capture screen succeed."));
}

}  // namespace

namespace {

// The toast's text in the overlay, or null.
eng::Label* toastText(std::string_view text) { return labelWithText(eng::Overlay::instance().root(), text); }

TEST_F(SharedWidgetsTest, ToastsTakeTurnsAndFadeAwayByThemselves) {
    runHub();
    // A short toast lasts its fade in, its stay and its fade out (0.25 s each way).
    const int shortFrames = static_cast<int>((kToastShortSeconds + 0.5f) * 60);
    showToast("第一条");
    frames(30);
    ASSERT_NE(toastText("第一条"), nullptr);
    showToast("第二条");
    showToast("第二条");  // the same text waiting: shown once
    showToast("第一条");  // the same text showing: not again
    frames(1);
    EXPECT_EQ(toastText("第二条"), nullptr) << "waits its turn, not stacked";
    // With the 30 frames and the single one before, shortFrames + 1 have passed since the first
    // toast appeared: it is gone and the second has taken its place.
    frames(shortFrames - 30);
    EXPECT_EQ(toastText("第一条"), nullptr);
    ASSERT_NE(toastText("第二条"), nullptr);
    frames(shortFrames + 2);
    EXPECT_EQ(toastText("第二条"), nullptr);
    EXPECT_EQ(toastText("第一条"), nullptr);
    EXPECT_EQ(eng::Overlay::instance().root()->getChildByName("Toast"), nullptr) << "nothing more waited";
}

TEST_F(SharedWidgetsTest, AtMostThreeToastsWaitTheOldestGivingWay) {
    runHub();
    // No frame runs between the calls. The first text goes on show, the next three wait, and the
    // fifth pushes out the oldest one waiting, the second; the one on show is not touched.
    for (const char* text : {"一", "二", "三", "四", "五"}) showToast(text);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        frames(1);
        // A text is noted only when it differs from the last one noted, so the many frames of one
        // toast count once and the list gives the order of appearance.
        for (const char* text : {"一", "二", "三", "四", "五"})
            if (toastText(text) && (shown.empty() || shown.back() != text)) shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"一", "三", "四", "五"}));
}

TEST_F(SharedWidgetsTest, AToastTakesNoTouch) {
    GameScene* hub = runHub();
    showToast("提示");
    frames(20);
    eng::Node* toast = toastText("提示")->getParent();
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    // A listener of the scene under the toast hears a tap on the toast's middle.
    int heard = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Returns true because the count has just been raised, which claims the touch. The listener
    // ranks with the hub in the scene graph, so it would hear nothing if the toast above took the
    // touch first.
    listener->onTouchBegan = [&heard](eng::Touch*, eng::Event*) { return ++heard > 0; };
    eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, hub);
    const eng::Size size = toast->getContentSize();
    tap(toast->convertToWorldSpace({size.width / 2, size.height / 2}));
    EXPECT_EQ(heard, 1);
    EXPECT_NE(toastText("提示"), nullptr);
}

TEST_F(SharedWidgetsTest, DesktopNoticesNameWhatCouldNotOpenInTheGamesLanguage) {
    runHub();
    struct Case {
        const char* scheme;
        const char* shown;
    };
    // http and https share the browser's text, and a scheme without a text of its own gets the
    // general one.
    for (Case c :
         {Case{"https", "没有可用的浏览器"}, Case{"http", "没有可用的浏览器"}, Case{"mailto", "没有可用的邮件程序"},
          Case{"market", "无法打开应用商店"}, Case{"velmorandi", "没有可以打开它的程序"}}) {
        SCOPED_TRACE(c.scheme);
        showOpenFailure(c.scheme);
        frames(1);
        EXPECT_NE(toastText(c.shown), nullptr);
        // Waiting out each toast matters: https and http give the same text, and a text still
        // showing is not shown again, so the second case would otherwise prove nothing.
        frames(static_cast<int>((kToastShortSeconds + 0.5f) * 60) + 1);  // its turn over
    }
    showSharedPicture("/data/capscreen.png");
    frames(1);
    EXPECT_NE(toastText("分享的图片已保存：/data/capscreen.png"), nullptr);
}

}  // namespace
