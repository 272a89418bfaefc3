// The profile card: the player's statistics and play time from planted saves,
// the partner's ten labels and the two content rules, the card's layout, the
// large picture's two taps, and the questions whose yes is left for the hub.
#include <gtest/gtest.h>

#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/label.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "screens/home/profile_layer.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "ui/smart_button.h"

namespace eng {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of Vec2; a failed comparison then prints "(320, 491)" instead of the object's bytes.
static void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace eng

namespace {

// Tests call start, then plant saves, then show, because the card reads the saves while it is
// built; cardOf joins the two steps where no saves matter. The card is a singleton and the hub is
// kept for the whole test, so loops that open several cards close each one before the next.
class ProfileCardTest : public HomeTest {
protected:
    // A player of gender g, with the hub (built once per test) on the friend tab.
    void start(const std::string& g) {
        startPlayer(g);
        // A second start with the other gender changes the player but keeps the scene. setString
        // runs after startPlayer so that the card's name and profile lists match the new gender,
        // which the partner test checks.
        if (!hub) hub = runHub(0);
        card()->setString();
    }
    // The card of index shown over the hub (-1: the player's own).
    void show(int index) { card()->showProfile(hub, index < 0, index < 0 ? 0 : index); }
    void cardOf(const std::string& g, int index) {
        start(g);
        show(index);
    }
    ProfileLayer* card() { return ProfileLayer::getInstance(); }
    eng::Label* label(std::string_view text) { return labelWithText(card()->root.get(), text); }
    // Position in the label's parent, or (-1, -1) for a text that is not there, so a missing label
    // fails the comparison instead of dereferencing null.
    eng::Vec2 at(std::string_view text) {
        eng::Label* l = label(text);
        return l ? l->getPosition() : eng::Vec2(-1, -1);
    }
    // The centre of a picture on the card.
    eng::Vec2 button(std::string_view picture) { return worldPosition(nodeShowing(card()->root.get(), picture)); }

    GameScene* hub = nullptr;
};

TEST(ProfilePlayTime, WholeHoursAndMinutesFromTheFirstPlay) {
    // The second case traced: 360359 s have passed, which is 100 hours with 359 s left, and 359 /
    // 60 gives 5 minutes; the last 59 s are dropped. Hours are padded to two digits but not cut to
    // two.
    struct Case {
        std::string first;
        long long now;
        const char* shown;
    } cases[] = {
        {"1000", 1059, "00:00"},                              // 59 s
        {"1000", 1000 + 100 * 3600 + 5 * 60 + 59, "100:05"},  // past 99 hours
        {"1000", 1000 + 3 * 3600 + 59 * 60, "03:59"},
        {"", 5000, "00:00"},            // missing reads as now
        {"not a time", 5000, "00:00"},  // so does an unreadable one
        {"9000", 5000, "00:00"},        // a first play after now (clock set back)
    };
    for (const Case& c : cases) EXPECT_EQ(profilePlayTime(c.first, c.now), c.shown) << c.first << " at " << c.now;
}

TEST_F(ProfileCardTest, PlayersCardReadsItsStatisticsFromTheSaves) {
    start("M");
    DataManager& data = *DataManager::getInstance();
    // The counts of both genders are added: 3 + 10 = 13 of 20. The two good endings, one from each
    // gender's list, come on top for the picture total: 13 + 2 = 15 of 40.
    data.saveData(keys::contNum("F"), 3, true);
    data.saveData(keys::contNum("M"), 10, true);
    data.saveData(keys::goodEnd("M", 1), true, true);
    data.saveData(keys::goodEnd("F", 9), true, true);
    data.saveData(keys::startDate(), "2023/11/14", true);
    data.saveData(keys::firstPlayTime("M"), std::to_string(kNow - (100 * 3600 + 5 * 60)), true);
    show(-1);
    // Visible 640 x 1136, just short of tall: frame 680 high at (320, 340 + 185), wall 264
    // high 188 above it, icon 120 high at the wall's foot, so the name sits at N = (320, 491).
    ASSERT_NE(label("小明"), nullptr);
    // Step by step: the frame's centre is 340 + 185 = 525, the wall's 525 + 188 = 713 and the
    // wall's foot 713 - 132 = 581, where the icon is centred. The name lies 30 below the icon's
    // bottom edge at 521.
    EXPECT_EQ(at("小明"), eng::Vec2(320, 491));
    struct Row {
        const char* caption;
        const char* value;
    } rows[] = {{"游戏开始日期", "2023/11/14"},
                {"秘密(持有关系的人数)   ", "13/20"},
                {"画像完成度         ", "15/40"},
                {"游戏时间   ", "100:05"}};
    // The first row lies 50 below the name and the rows are 35 apart, which gives 441, 406, 371
    // and 336.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(label(rows[i].caption), nullptr) << rows[i].caption;
        ASSERT_NE(label(rows[i].value), nullptr) << rows[i].value;
        EXPECT_EQ(at(rows[i].caption), eng::Vec2(120, static_cast<float>(441 - 35 * i))) << rows[i].caption;
        EXPECT_EQ(at(rows[i].value), eng::Vec2(520, static_cast<float>(441 - 35 * i))) << rows[i].value;
        EXPECT_EQ(label(rows[i].value)->getAnchorPoint(), eng::Vec2(1, 0.5f)) << "right-aligned column";
        EXPECT_EQ(label(rows[i].value)->getFontSize(), 20);
    }
}

TEST_F(ProfileCardTest, PlayersCardWithNothingSaved) {
    start("M");
    // Cleared after start, so that nothing written while the player was set up is left, and before
    // show, which reads the store.
    eng::SettingsStore::instance().clear();
    show(-1);
    for (const char* value : {"00", "00/20", "00/40", "00:00"}) EXPECT_NE(label(value), nullptr) << value;
}

TEST_F(ProfileCardTest, CardPiecesAndButtonRow) {
    cardOf("M", -1);
    // The sums follow the layout: the close button is 55 in from x = 600 and 22 below the wall's
    // foot at 581, so at (545, 559). The lower frame and the three buttons share y = 255, with the
    // buttons 176 apart.
    struct Piece {
        const char* picture;
        eng::Vec2 at;
        int z;
    } pieces[] = {
        {"profile/bg_blackout.png", {320, 568}, 3007},
        {"profile/prpfile_frame_01.png", {320, 525}, 3008},
        {"profile/wall/profile_wall_player_M.png", {320, 713}, 3008},
        {"profile/prpfile_close.png", {320 + 280 - 55, 713 - 132 - 22}, 3008},
        {"profile/prpfile_icon_M_player.png", {320, 581}, 3009},
        {"profile/wall/profile_frame_02.png", {320, 525 - 55 - 215}, 3009},
        {"profile/btn_switch2_off.png", {320 - 176, 255}, 3009},
        {"profile/btn_twitter_off.png", {320, 255}, 3009},
        {"profile/btn_retry_off.png", {320 + 176, 255}, 3009},
    };
    EXPECT_EQ(card()->root->getLocalZOrder(), 3012);
    for (const Piece& p : pieces) {
        eng::Node* node = nodeShowing(card()->root.get(), p.picture);
        ASSERT_NE(node, nullptr) << p.picture;
        EXPECT_EQ(worldPosition(node), p.at) << p.picture;
        EXPECT_EQ(node->getLocalZOrder(), p.z) << p.picture;
    }
}

TEST_F(ProfileCardTest, PartnersCardLabelsAndTheContentRules) {
    // The caption "关系" and the size 14 with offset 50 apply to partners 9 and 5 of a male player;
    // the "F" rows with the same indices prove that a female player's list keeps the plain layout.
    // Wall pictures carry the partner's gender and the index + 1 in two digits, so index 9 gives
    // _10.
    struct Case {
        std::string gender;
        int c;
        const char* occupationCaption;
        float occupationSize;
        float occupationOffset;
        const char* wall;
    } cases[] = {
        {"M", 0, "职业", 20, 60, "profile/wall/profile_wall_F_01.png"},
        {"M", 9, "关系", 20, 60, "profile/wall/profile_wall_F_10.png"},
        {"M", 5, "职业", 14, 50, "profile/wall/profile_wall_F_06.png"},
        {"F", 9, "职业", 20, 60, "profile/wall/profile_wall_M_10.png"},
        {"F", 5, "职业", 20, 60, "profile/wall/profile_wall_M_06.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gender + " " + std::to_string(k.c));
        cardOf(k.gender, k.c);
        ProfileLayer& p = *card();
        ASSERT_NE(nodeShowing(p.root.get(), k.wall), nullptr);
        // List "M" holds the partners of a male player.
        const CharacterContent& partner = ContentLibrary::instance().character(k.gender, k.c);
        EXPECT_EQ(p.names[k.c], partner.fullName);
        EXPECT_EQ(p.occupations[k.c], partner.profile.occupation);
        ASSERT_NE(label(partner.fullName), nullptr);
        // N = (320, 491); the frame is 600 wide.
        EXPECT_EQ(at("年龄"), eng::Vec2(80, 441));
        // Captions stand at x = 80 and 330, with the values of age, height and star sign 60 to
        // their right. The left rows are 50 and 90 below the name at 491, the right ones 40, 80
        // and 120.
        EXPECT_EQ(at(p.ages[k.c]), eng::Vec2(140, 441));
        EXPECT_EQ(at("身高"), eng::Vec2(80, 401));
        EXPECT_EQ(at(p.heights[k.c]), eng::Vec2(140, 401));
        ASSERT_NE(label(k.occupationCaption), nullptr);
        EXPECT_EQ(at(k.occupationCaption), eng::Vec2(330, 451));
        ASSERT_NE(label(p.occupations[k.c]), nullptr);
        EXPECT_EQ(at(p.occupations[k.c]), eng::Vec2(330 + k.occupationOffset, 451));
        EXPECT_EQ(label(p.occupations[k.c])->getFontSize(), k.occupationSize);
        EXPECT_EQ(at("血型   "), eng::Vec2(330, 411));
        EXPECT_EQ(at("星座"), eng::Vec2(330, 371));
        EXPECT_EQ(at(p.starSigns[k.c]), eng::Vec2(390, 371));
        EXPECT_NE(nodeShowing(p.root.get(), "profile/btn_profile_off.png"), nullptr);
        EXPECT_EQ(nodeShowing(p.root.get(), "profile/btn_switch2_off.png"), nullptr);
        eng::Label* blood = nullptr;
        // Matched by text and by the row's height, so that an equal text elsewhere on the card is
        // not taken for the blood type.
        for (eng::Node* n : allNodes(p.root.get()))
            if (auto* l = dynamic_cast<eng::Label*>(n);
                l && l->getString() == p.bloodTypes[k.c] && l->getPositionY() == 411)
                blood = l;
        ASSERT_NE(blood, nullptr);
        EXPECT_EQ(blood->getPositionX(), 410) << "the blood type sits 80 right of its caption";
        p.closeProfile();
    }
}

TEST_F(ProfileCardTest, CloseEmptiesTheCardAndKeepsItsContainer) {
    cardOf("M", 2);
    // This reference keeps the container reachable after the close, which drops the card's own
    // pointer to it.
    eng::RefPtr<eng::Node> container = card()->root;
    tap(button("profile/prpfile_close.png"));
    EXPECT_FALSE(card()->shown);
    EXPECT_FALSE(card()->root);
    EXPECT_EQ(container->getChildrenCount(), 0u);
    EXPECT_EQ(container->getParent(), hub) << "the emptied container stays";
    card()->closeProfile();  // a second close does nothing
    EXPECT_FALSE(card()->shown);
}

TEST_F(ProfileCardTest, TapsOutsideTheButtonsDoNothing) {
    cardOf("M", 2);
    tap({320, 1100});
    tap({320, 100});
    EXPECT_TRUE(card()->shown);
    EXPECT_EQ(hub->currentTab, 0) << "the footer below never saw the tap";
}

TEST_F(ProfileCardTest, LargePictureSlidesItsTextAwayThenCloses) {
    cardOf("M", 0);
    tap(button("profile/btn_profile_off.png"));
    ProfileLayer& p = *card();
    ASSERT_TRUE(p.pictureNode);
    EXPECT_EQ(p.pictureNode->getLocalZOrder(), 3013);
    ASSERT_NE(nodeShowing(p.pictureNode.get(), "massage_profile/massage_profile_F_01.png"), nullptr);
    ASSERT_NE(p.pictureFooter, nullptr);
    EXPECT_EQ(p.pictureFooter->getPosition(), eng::Vec2(320, 185));
    EXPECT_EQ(p.pictureFooter->getScaleY(), 2);
    EXPECT_EQ(p.pictureFooter->getOpacity(), 127);
    ASSERT_NE(p.descriptionLabel, nullptr);
    EXPECT_EQ(p.descriptionLabel->getString(), p.descriptions[0]);
    EXPECT_EQ(p.descriptionLabel->getPosition(), eng::Vec2(30, 175));
    EXPECT_EQ(p.descriptionLabel->getDimensions(), eng::Size(580, 360));
    ASSERT_NE(p.pictureTweetButton, nullptr);
    EXPECT_EQ(p.pictureTweetButton->getPosition(), eng::Vec2(600, 1066));

    tap({320, 700});
    EXPECT_TRUE(p.pictureTextHidden);
    // 20 frames at 60 a second are 0.33 s, enough for the slide to end, so the final positions can
    // be compared exactly.
    frames(20);
    EXPECT_EQ(p.pictureFooter->getPosition(), eng::Vec2(320, -370)) << "slid away in 0.25 s";
    EXPECT_EQ(p.descriptionLabel->getPosition(), eng::Vec2(30, -370));
    // The share button leaves the other way, 185 upwards to 1251, beyond the screen's top at 1136.
    EXPECT_EQ(p.pictureTweetButton->getPosition(), eng::Vec2(600, 1066 + 185));
    EXPECT_TRUE(p.pictureNode) << "the picture stays";

    // With the text already hidden, the same tap now closes the picture. The card's root was kept
    // underneath, so its buttons are found again without a new showProfile.
    tap({320, 700});
    EXPECT_FALSE(p.pictureNode);
    EXPECT_TRUE(p.shown) << "the card shows again";
    EXPECT_NE(nodeShowing(p.root.get(), "profile/btn_profile_off.png"), nullptr);
}

TEST_F(ProfileCardTest, PlayerCardOnAFemalePlayerShowsMalePictures) {
    cardOf("F", 3);
    EXPECT_NE(nodeShowing(card()->root.get(), "profile/wall/profile_wall_M_04.png"), nullptr);
    EXPECT_NE(nodeShowing(card()->root.get(), "profile/prplfile_icon/prpfile_icon_M_04.png"), nullptr);
    tap(button("profile/btn_profile_off.png"));
    EXPECT_NE(nodeShowing(card()->pictureNode.get(), "massage_profile/massage_profile_M_04.png"), nullptr);
}

struct Question {
    int index;  // -1 the player's card
    const char* button;
    // What questionSubject must hold: -1 for the gender switch, 0 for a retry of all ten stories,
    // otherwise the partner's index + 1, which keeps partner 0 distinct from the retry of all.
    int subject;
    const char* message;
};

TEST_F(ProfileCardTest, QuestionsLeaveTheirYesForTheHub) {
    const Question questions[] = {
        {-1, "profile/btn_switch2_off.png", -1, "更换性别后\n进度不会发生改变                     "},
        {-1, "profile/btn_retry_off.png", 0, "十段故事都将从头开始。\n再次挑战吗？"},
        {4, "profile/btn_retry_off.png", 5, "再次挑战吗？"},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.button + std::to_string(q.index));
        for (int answer : {1, 0}) {
            cardOf("M", q.index);
            ProfileLayer& p = *card();
            tap(button(q.button));
            ASSERT_TRUE(p.dialogNode);
            EXPECT_EQ(p.questionSubject, q.subject);
            EXPECT_NE(labelWithText(p.dialogNode.get(), q.message), nullptr);
            EXPECT_NE(labelWithText(p.dialogNode.get(), "是   "), nullptr);
            EXPECT_NE(labelWithText(p.dialogNode.get(), "否      "), nullptr);
            eng::RefPtr<eng::Node> dialog = p.dialogNode;
            // Called directly, 0 for yes and 1 for no: a tap also runs a hub frame, which would
            // take the yes before yesPressed could be checked.
            p.ynBtnCallback(nullptr, answer);
            EXPECT_EQ(dialog->getParent(), nullptr) << "either answer closes the dialog";
            EXPECT_EQ(p.yesPressed, answer == 0);
            EXPECT_EQ(p.questionSubject, q.subject) << "kept for the hub";
            EXPECT_TRUE(p.shown) << "the card stays until the hub acts";
            p.closeProfile();
            p.yesPressed = false;
        }
    }
}

TEST_F(ProfileCardTest, TappingTheDialogsButtons) {
    cardOf("M", 4);
    // The retry sets profileRow to 0, so a 5 that survives the first answer shows that the hub did
    // nothing, and the 0 at the end shows that it acted.
    hub->profileRow = 5;
    tap(button("profile/btn_retry_off.png"));
    ASSERT_TRUE(card()->dialogNode);
    tap({320 + 160, 568 - 100});  // no: a = 320 - 10 - 150 right of centre, b = 160 - 20 - 40 below
    EXPECT_FALSE(card()->dialogNode);
    EXPECT_FALSE(card()->yesPressed);
    tap(button("profile/btn_retry_off.png"));
    EXPECT_EQ(hub->profileRow, 5) << "a no never reaches the hub";
    tap({320 - 160, 568 - 100});  // yes
    EXPECT_FALSE(card()->dialogNode);
    EXPECT_FALSE(card()->yesPressed) << "taken by the hub's next frame";
    EXPECT_EQ(hub->profileRow, 0) << "the hub carried out the retry";
    EXPECT_EQ(card()->questionSubject, 5);
}

TEST_F(ProfileCardTest, ShowingAgainResetsTheQuestion) {
    cardOf("M", 4);
    // Leaves a yes for subject 5 pending, with no frame in between for the hub to take it. If it
    // survived the next showProfile, the hub would act on a question that belonged to the earlier
    // card.
    card()->retryBtnCallback(nullptr, 5);
    card()->ynBtnCallback(nullptr, 0);
    card()->showProfile(hub, false, 2);
    EXPECT_EQ(card()->questionSubject, 0);
    EXPECT_FALSE(card()->yesPressed);
    // The card for partner 2 stays as it was, which the search for that partner's name proves.
    card()->showProfile(hub, false, 10);  // outside the list: nothing new is built
    EXPECT_TRUE(card()->shown);
    EXPECT_NE(label(card()->names[2]), nullptr);
}

}  // namespace

namespace {

TEST_F(ProfileCardTest, ChatScreensPartnerIconOpensHerCardAndItsRetryGoesToTheChat) {
    start("M");
    TalkLayer* chat = TalkLayer::create();
    chat->init(3, "阿果", hub->conversations[1]);  // character index 2
    // The hub is wired by hand as if it had opened the chat itself: parent, chatLayer and chatOpen
    // are all set, so that its next frame can hand the yes on to the chat.
    hub->addChild(chat, 3020);
    hub->chatLayer = chat;
    hub->chatOpen = true;
    chat->iconBtnCallback(chat);
    ProfileLayer& p = *card();
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.root->getParent(), chat);
    EXPECT_NE(label(p.names[2]), nullptr);
    // A question other than 0 is saved beforehand, so the 0 read below comes from the retry; the
    // default of -1 there tells a missing entry from a stored 0.
    DataManager::getInstance()->saveData(keys::questionNumber("M", 2), 6, true);
    p.retryBtnCallback(nullptr, 3);
    p.ynBtnCallback(nullptr, 0);
    EXPECT_EQ(p.questionSubject, 3);
    EXPECT_TRUE(p.yesPressed);
    frames(1);
    EXPECT_FALSE(p.yesPressed) << "taken by the hub's frame";
    EXPECT_FALSE(p.shown) << "the chat closes the card";
    EXPECT_EQ(DataManager::getInstance()->loadData(keys::questionNumber("M", 2), -1, true), 0)
        << "the chat retries its partner";
}

}  // namespace
