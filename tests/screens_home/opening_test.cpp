// Onboarding: the layout, the gender choice, validation in its order, the
// name box's limit, the keys a confirmation saves, and the reminder seeds.
#include <gtest/gtest.h>

#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/label.h"
#include "home_fixture.h"
#include "screens/home/opening_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// The trailing spaces are part of the text. The message label is compared with these strings
// exactly, so trimming one breaks the validation cases.
constexpr const char* kGenderMessage = "请选择你的性别            ";
constexpr const char* kNameMessage = "请输入你的名字            ";

class OpeningTest : public HomeTest {
protected:
    // A function that returns a value cannot use ASSERT_NE, so a failed creation is reported here
    // but the null still reaches the caller. The screen is not run by the director; the tests call
    // its callbacks themselves.
    OpeningScene* open() {
        OpeningScene* screen = OpeningScene::create();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    DataManager& data() { return *DataManager::getInstance(); }
};

// One expected picture: nodeShowing finds the node by the picture's name, then its position and
// z-order are compared.
struct Placed {
    std::string_view picture;
    eng::Vec2 position;
    int z;
};

// Visible 640 x 1136, C = (320, 568). Frame 580 x 560, logo 420 x 200, button
// 300 x 84, name box 456 x 65, gender buttons 150 x 150.
TEST_F(OpeningTest, LayoutFollowsThePictureSizes) {
    OpeningScene* screen = open();
    ASSERT_EQ(screen->container->getLocalZOrder(), 3000);
    // Each centre is found from the one before it by half sizes and gaps. The logo is at y 848;
    // the box is half its own height, a gap of 50 and half the logo lower, at 665.5. The gender
    // buttons are 32.5 + 50 + 75 below that, at y 508, and 105 either side of the middle, at x 215
    // and 425, which leaves 60 between them.
    const eng::Vec2 C{320, 568};
    const eng::Vec2 logo = C + eng::Vec2(0, 280);
    const eng::Vec2 box = logo - eng::Vec2(0, 32.5f + 50 + 100);
    const eng::Vec2 female = box - eng::Vec2(75 + 30, 32.5f + 50 + 75);
    const eng::Vec2 male = female + eng::Vec2(150 + 60, 0);
    const Placed parts[] = {
        {"opening/start_pg.png", C, 3000},
        {"opening/frame_top2.png", C, 3001},
        {"opening/2rogo.png", logo, 3001},
        {"opening/btn_top_on.png", C - eng::Vec2(0, 280 + 20 + 42), 3001},
    };
    // The ASSERT inside the loop ends the test at a missing picture, since the checks after it
    // would read through a null node.
    for (const Placed& part : parts) {
        eng::Node* node = nodeShowing(screen->container, part.picture);
        ASSERT_NE(node, nullptr) << part.picture;
        EXPECT_EQ(node->getPosition(), part.position) << part.picture;
        EXPECT_EQ(node->getLocalZOrder(), part.z) << part.picture;
    }
    EXPECT_FLOAT_EQ(nodeShowing(screen->container, "opening/start_pg.png")->getScale(), 1.0f)
        << "a visible height of 1136 needs no stretching";
    EXPECT_EQ(screen->nameBox->getPosition(), box);
    EXPECT_EQ(screen->nameBox->getContentSize(), (eng::Size{456, 65}));
    EXPECT_EQ(screen->nameBox->getMaxLength(), 8);
    // The hint is not the same text as kNameMessage: it has a full stop and more trailing spaces,
    // so the two cannot share a constant.
    EXPECT_EQ(screen->nameBox->getPlaceHolder(), "请输入你的名字。                           ");
    EXPECT_EQ(screen->femaleMarker->getPosition(), female);
    EXPECT_EQ(screen->maleMarker->getPosition(), male);
    EXPECT_EQ(screen->femaleMarker->getLocalZOrder(), 3002);
    EXPECT_EQ(screen->femaleMarker->pictureName(), "opening/start_icon_F_off.png");

    eng::Label* femaleCaption = labelWithText(screen->container, "女性");
    eng::Label* maleCaption = labelWithText(screen->container, "男性");
    ASSERT_TRUE(femaleCaption && maleCaption);
    // The captions hang by their top edge, so 85 below the button's centre at 508 puts that edge
    // at 423, 10 under the button's own lower edge.
    EXPECT_EQ(femaleCaption->getPosition(), female - eng::Vec2(0, 85));
    EXPECT_EQ(maleCaption->getAnchorPoint(), eng::Vec2(0.5f, 1));
    eng::Label* note = labelWithText(
        screen->container,
        "随时都可以变更性别。性别发生改变后，攻略角色以及其性别也会发生改变                                 ");
    ASSERT_NE(note, nullptr);
    // The frame's left edge is 320 - 290 = 30, and the note is inset by 25 on both sides: x is 55
    // and the width 580 - 50 = 530. Its y follows the male caption, so moving the captions moves
    // the note too.
    EXPECT_EQ(note->getPosition(), eng::Vec2(320 - 290 + 25, maleCaption->getPositionY() - 35));
    EXPECT_EQ(note->getDimensions(), (eng::Size{530, 60}));
    EXPECT_EQ(note->getLocalZOrder(), 3006);
    EXPECT_EQ(screen->messageLabel->getPosition(), box + eng::Vec2(0, 32.5f + 10));
    EXPECT_EQ(screen->messageLabel->getTextColor(), (eng::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(screen->messageLabel->getString(), "");
}

TEST_F(OpeningTest, TallScreenStretchesTheBackdrop) {
    // The metrics must be set before open(), because the backdrop's scale is settled while the
    // screen is built. Here it is 1386 / 1136, about 1.22.
    Game::setScreenMetrics({0, 0}, {640, 1386}, {640, 1386});
    OpeningScene* screen = open();
    EXPECT_FLOAT_EQ(nodeShowing(screen->container, "opening/start_pg.png")->getScale(), 1386.0f / 1136);
}

TEST_F(OpeningTest, GenderChoiceSwapsTheMarkers) {
    OpeningScene* screen = open();
    struct Step {
        const char* code;
        int selected;
        const char* female;
        const char* male;
    };
    // The second "M" in a row checks that choosing the same gender again keeps it selected and
    // does not toggle it off.
    const Step steps[] = {
        {"F", 0, "opening/start_icon_F_on.png", "opening/start_icon_M_off.png"},
        {"M", 1, "opening/start_icon_F_off.png", "opening/start_icon_M_on.png"},
        {"M", 1, "opening/start_icon_F_off.png", "opening/start_icon_M_on.png"},
        {"F", 0, "opening/start_icon_F_on.png", "opening/start_icon_M_off.png"},
    };
    for (const Step& step : steps) {
        screen->genderCallback(screen, step.code);
        EXPECT_EQ(screen->selectedGender, step.selected);
        EXPECT_EQ(screen->femaleMarker->pictureName(), step.female);
        EXPECT_EQ(screen->maleMarker->pictureName(), step.male);
    }
    EXPECT_EQ(eng::SettingsStore::instance().has(keys::gender()), false) << "nothing is saved before confirming";
}

TEST_F(OpeningTest, ValidationOrderAndAcceptedNames) {
    struct Case {
        const char* gender;  // null: none chosen
        const char* name;
        const char* message;  // null: accepted
    };
    // The first case lacks both answers and gets the gender message, which fixes the order of the
    // checks. Three spaces are accepted because only an empty name is refused, and they are saved
    // untrimmed.
    const Case cases[] = {
        {nullptr, "", kGenderMessage}, {nullptr, "小明", kGenderMessage},
        {"M", "", kNameMessage},       {"F", "", kNameMessage},
        {"F", "   ", nullptr},         {"M", "小明", nullptr},
    };
    for (const Case& c : cases) {
        // The store outlives each screen. Without this, a key left by an accepted case would make
        // the next case look saved even if it wrote nothing.
        eng::SettingsStore::instance().clear();
        OpeningScene* screen = open();
        if (c.gender) screen->genderCallback(screen, c.gender);
        screen->nameBox->setText(c.name);
        screen->confirmBtnCallback(screen);
        // Only the key's presence matters here: a confirmation stores false under it, so reading
        // the value with a false default could not tell saved from missing.
        const bool saved = eng::SettingsStore::instance().has(keys::isFirstTime());
        if (c.message) {
            EXPECT_EQ(screen->messageLabel->getString(), c.message) << c.name;
            EXPECT_FALSE(saved) << "a refused confirmation saves nothing";
        } else {
            EXPECT_EQ(screen->messageLabel->getString(), "");
            EXPECT_TRUE(saved);
            EXPECT_EQ(data().loadData(keys::myname(), "", true), c.name);
        }
    }
}

TEST_F(OpeningTest, NameBoxTakesEightCharactersWhateverTheirBytes) {
    // The limit counts characters, not storage: in UTF-8 these names take 24, 32 and 8 bytes, and
    // each emoji also needs two UTF-16 units.
    const std::string eight[] = {"一二三四五六七八", "😀😀😀😀😀😀😀😀", "abcdefgh"};
    for (const std::string& name : eight) {
        OpeningScene* screen = open();
        screen->nameBox->insertText(name);
        EXPECT_EQ(screen->nameBox->getText(), name);
        screen->nameBox->insertText("九");
        EXPECT_EQ(screen->nameBox->getText(), name) << "a ninth character is refused";
    }
}

TEST_F(OpeningTest, ConfirmationSavesTheIdentityAndGoesToTheHub) {
    OpeningScene* screen = open();
    // The confirmation leaves a running scene through a transition, so an empty scene is put in
    // place first.
    eng::Director::instance().runWithScene(eng::Scene::create());
    screen->genderCallback(screen, "F");
    screen->nameBox->setText("小红");
    screen->confirmBtnCallback(screen);

    // Each default differs from the value expected, so a key that was never written fails the
    // check instead of passing by its default.
    EXPECT_FALSE(data().loadData(keys::isFirstTime(), true, true));
    EXPECT_EQ(data().loadData(keys::startDate(), "", true), "2023/11/14");
    EXPECT_FALSE(data().loadData(keys::canShow(), true, true));
    EXPECT_EQ(data().loadData(keys::firstPlayTime("F"), "", true), std::to_string(kNow));
    EXPECT_TRUE(data().loadData(keys::firstPlayGender("F"), false, true));
    // This is the same moment as the start date above, written as year to second without
    // separators: 22:13:20 on that day.
    EXPECT_EQ(data().loadData(keys::startTime("F"), "", true), "20231114221320");
    EXPECT_EQ(data().loadData(keys::myname(), "", true), "小红");
    EXPECT_EQ(data().loadData(keys::gender(), "", true), "F");
    EXPECT_EQ(Game::getInstance()->gender, "F");
    // These keys exist once per gender, and a confirmation may write only those of the gender
    // chosen.
    for (const std::string& key : {keys::firstPlayTime("M"), keys::firstPlayGender("M"), keys::startTime("M")})
        EXPECT_FALSE(eng::SettingsStore::instance().has(key)) << key;

    // The first frame brings in the transition, which is still running at the check; the next
    // twelve let it finish and leave the hub as the running scene.
    frames(1);
    eng::Scene* next = eng::Director::instance().getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->typeName(), "TransitionScene");
    frames(12);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GameScene");
}

TEST_F(OpeningTest, EveryVisitSeedsTheTwentyReminders) {
    // Building the screen is enough to seed the reminders; no gender is chosen and nothing is
    // confirmed. Both lists of ten are written, whichever gender is picked later.
    open();
    const ContentLibrary& library = ContentLibrary::instance();
    for (const char* list : {"M", "F"}) {
        for (int c = 0; c < 10; ++c) {
            const std::string text = data().loadData(keys::notiText(list, c), "", true);
            const std::string expected =
                library.character(list, c).shortName + " : " + library.script(list, c).questions[0].text;
            EXPECT_EQ(text, expected) << list << c;
        }
    }
    // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
    // the text starts with the short name and separator.
    EXPECT_EQ(data().loadData(keys::notiText("M", 0), "", true).rfind(library.character("M", 0).shortName + " : ", 0),
              0u);
}

}  // namespace
