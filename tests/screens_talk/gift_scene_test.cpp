// The gift album and the typed epilogue: pages and indicators, the picture
// tap with its cooldown, the bars' slide, leaving to a new hub; story pages
// with the player's name, typing, tapping through to "-HAPPY END-", the tap
// storm, and the review flag set on closing.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/widgets/label.h"
#include "engine/widgets/page_view.h"
#include "screens/talk/gift_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"

namespace {

// Exercises the gift scene in its two forms: an empty caption builds the typed story, a caption
// such as "礼物" builds the album. The story takes its text and page count from the player's gender,
// so that is set before the scene is built. Tests call the scene's button callbacks directly and
// then run frames, since slides, typing and scene changes only move on with the director. Two ways
// in are used: show() replaces the running scene, while pushing a scene keeps the fixture's one
// below it, to be returned to on closing.
class GiftSceneTest : public TalkTest {
protected:
    // The gift layer is the first child of the new scene. Both gift and the returned reference
    // belong to the scene just shown, so take them afresh after another call.
    GiftScene& show(int no, const std::string& caption, bool finished) {
        eng::Scene* next = GiftScene::scene(no, "知夏", caption, finished);
        eng::Director::instance().replaceScene(next);
        frame();
        gift = dynamic_cast<GiftScene*>(next->getChildren().at(0));
        return *gift;
    }
    GiftScene& story(const std::string& gender, int no) {
        Game::getInstance()->gender = gender;
        return show(no, "", true);
    }
    // Shown letters of the story label: fully faded in.
    int shownLetters() const {
        int shown = 0;
        // A position in the string need not have a letter sprite, so null entries are skipped and
        // the string length is only an upper bound.
        for (int i = 0; i < gift->storyLabel->getStringLength(); ++i)
            if (eng::Sprite* l = gift->storyLabel->getLetter(i); l && l->getOpacity() == 255) ++shown;
        return shown;
    }
    // Counts just the positions that have a sprite. The typing time is measured against this
    // number, not against the string length.
    int letters() const {
        int count = 0;
        for (int i = 0; i < gift->storyLabel->getStringLength(); ++i)
            if (gift->storyLabel->getLetter(i)) ++count;
        return count;
    }
    // Skips touch dispatch, so several taps can fall within one frame, which the tap storm relies
    // on.
    void tap() { gift->storyBtnCallback(nullptr); }
    eng::Label* happyEnd() const { return labelWithText(*gift->contentRoot, "-HAPPY END-"); }
    // The default of -1 is a value no test here saves, so it tells a key never written from a
    // saved 0.
    int reviewSee() const { return DataManager::getInstance()->loadData(keys::reviewSee(), -1, true); }

    GiftScene* gift = nullptr;
};

TEST_F(GiftSceneTest, SceneKeepsItsValues) {
    // The values are static and are set by building the scene alone; it never has to run.
    GiftScene::scene(4, "小雨", "礼物", true);
    EXPECT_EQ(GiftScene::myNo, 4);
    EXPECT_EQ(GiftScene::myName, "小雨");
    EXPECT_EQ(GiftScene::frontPageName, "礼物");
    EXPECT_TRUE(GiftScene::isFinished);
}

TEST_F(GiftSceneTest, AlbumWithoutGoodEndingHasOnePageAndOneLitIndicator) {
    GiftScene& album = show(0, "礼物", false);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GiftScene");
    ASSERT_EQ(album.pageView->getPages().size(), 1u);
    EXPECT_EQ(album.secondIndicator, nullptr);
    EXPECT_EQ(album.firstIndicator->getPosition(), eng::Vec2(320, 150));
    // Event 0 is the page turn. Called by hand here, it must cope with secondIndicator being null.
    album.pageViewCallback(album.pageView, 0);
    EXPECT_EQ(album.firstIndicator->pictureName(), "present/illust/indicator_on.png");
    EXPECT_EQ(album.pageIndex, 0);
    // Player "M": the partner's pictures are the "F" ones, number myNo + 1.
    EXPECT_EQ(find(*album.pageView->getPages()[0], "massage_profile/massage_profile_F_01.png").size(), 1u);
}

TEST_F(GiftSceneTest, AlbumIndicatorsLightTheOtherSideOfThePage) {
    GiftScene& album = show(2, "礼物", true);
    frame();  // the gift page's picture comes a frame after the album is in
    ASSERT_EQ(album.pageView->getPages().size(), 2u);
    EXPECT_EQ(find(*album.pageView->getPages()[1], "present/gift/massage_profile2_F_03.png").size(), 1u);
    // The pair stands 50 to each side of x 320, where a lone indicator is placed.
    EXPECT_EQ(album.firstIndicator->getPosition(), eng::Vec2(270, 150));
    EXPECT_EQ(album.secondIndicator->getPosition(), eng::Vec2(370, 150));
    EXPECT_EQ(album.firstIndicator->pictureName(), "present/illust/indicator_on.png");
    EXPECT_EQ(album.secondIndicator->pictureName(), "present/illust/indicator_on.png") << "both lit until a turn";
    struct Case {
        int page;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{1, "present/illust/indicator_on.png", "present/illust/indicator_off.png"},
                          Case{0, "present/illust/indicator_off.png", "present/illust/indicator_on.png"}}) {
        album.pageView->setCurrentPageIndex(c.page);
        album.pageViewCallback(album.pageView, 0);
        EXPECT_EQ(album.pageIndex, c.page);
        EXPECT_EQ(album.firstIndicator->pictureName(), c.first) << c.page;
        EXPECT_EQ(album.secondIndicator->pictureName(), c.second) << c.page;
    }
    // The loop above ended on page 0. The view now stands on page 1, so an accepted event would
    // set pageIndex to 1; event 1 has to leave it at 0.
    album.pageView->setCurrentPageIndex(1);
    album.pageViewCallback(album.pageView, 1);
    EXPECT_EQ(album.pageIndex, 0) << "only the turning event counts";
}

TEST_F(GiftSceneTest, AlbumPictureFillsTheWidthBelowTheTop) {
    GiftScene& album = show(0, "礼物", true);
    // The gift page gets its picture one frame later than the first page, and without it back()
    // would not be that picture.
    frame();
    for (eng::Node* page : album.pageView->getPages()) {
        eng::Node* picture = page->getChildren().back();
        const float h = picture->getContentSize().height;
        // Artwork 768 wide is scaled to the 640 screen, and its centre is set so that the top edge
        // meets y 960. A picture 960 high would be drawn 800 high with its centre at y 560.
        EXPECT_FLOAT_EQ(picture->getScale(), 640.0f / 768);
        EXPECT_FLOAT_EQ(picture->getPositionY(), 960 - h * (640.0f / 768) / 2);
    }
}

// While the album slides in over the hub, both are in memory: the gift page,
// off screen until a swipe, holds no picture until the slide is over.
TEST_F(GiftSceneTest, GiftPagePictureWaitsForTheSlideInToEnd) {
    // show() would replace the scene without a transition and leave no slide to watch, so the
    // scene is put up by hand.
    Game::getInstance()->gender = "M";
    eng::Scene* album = GiftScene::scene(0, "知夏", "礼物", true);
    eng::Director::instance().replaceScene(eng::TransitionSlideInR::create(0.1f, album));
    frame();
    // Taken from the album itself, because the running scene is still the transition at this
    // point.
    gift = dynamic_cast<GiftScene*>(album->getChildren().at(0));
    ASSERT_NE(gift, nullptr);
    const char* giftPicture = "present/gift/massage_profile2_F_01.png";
    eng::Node& giftPage = *gift->pageView->getPages().at(1);
    EXPECT_EQ(find(*gift->pageView->getPages().at(0), "massage_profile/massage_profile_F_01.png").size(), 1u);
    EXPECT_TRUE(find(giftPage, giftPicture).empty()) << "sliding in";
    while (eng::Director::instance().getRunningScene() != album) frame();
    EXPECT_TRUE(find(giftPage, giftPicture).empty()) << "the frame the slide ended in";
    // Exactly one frame is allowed between the end of the slide and the picture.
    frame();
    const std::vector<eng::Node*> shown = find(giftPage, giftPicture);
    ASSERT_EQ(shown.size(), 1u) << "the frame after";
    auto* picture = dynamic_cast<eng::Sprite*>(shown[0]);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 960 - picture->getContentSize().height * (640.0f / 768) / 2);
    // Swiped to, the page shows it.
    gift->pageView->setCurrentPageIndex(1);
    frame();
    EXPECT_EQ(find(giftPage, giftPicture).size(), 1u);
}

// The times bracket the cooldown: taps are refused about 0.3 s after opening and 0.25 s after an
// accepted tap, but taken at 0.6 s and 0.55 s. A refused tap must not restart the wait, as each
// accepted tap here comes only 0.3 s after a refused one.
TEST_F(GiftSceneTest, PictureTapsWithinTheCooldownAreIgnored) {
    GiftScene& album = show(0, "礼物", true);
    frames(0.3f);
    album.headerBtnCallback(nullptr);
    frames(0.3f);
    EXPECT_EQ(album.footerGroup->getPosition(), eng::Vec2(0, 0)) << "0.3 s after opening";
    album.headerBtnCallback(nullptr);  // now 0.6 s in
    frames(0.25f);
    // The header moves up by 85 and the footer down by 185, and both must arrive within 0.25 s.
    EXPECT_EQ(album.headerGroup->getPosition(), eng::Vec2(0, 85));
    EXPECT_EQ(album.footerGroup->getPosition(), eng::Vec2(0, -185));
    album.headerBtnCallback(nullptr);  // 0.25 s after the last accepted tap
    frames(0.3f);
    EXPECT_EQ(album.footerGroup->getPosition(), eng::Vec2(0, -185));
    // This is 0.55 s after the last accepted tap, so it counts and brings both bars back.
    album.headerBtnCallback(nullptr);
    frames(0.25f);
    EXPECT_EQ(album.headerGroup->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(album.footerGroup->getPosition(), eng::Vec2(0, 0));
}

TEST_F(GiftSceneTest, BackReplacesItWithANewHubOnTheGiftTab) {
    GiftScene& album = show(0, "礼物", false);
    album.closeBtnCallback(nullptr);
    frames(0.3f);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "GameScene");
    // The store is fresh for each test, so -1 shows that leaving the album wrote nothing.
    EXPECT_EQ(reviewSee(), -1) << "only the story arms the review";
}

TEST_F(GiftSceneTest, StoryPageCountsFollowTheDesign) {
    const int pagesM[10] = {2, 3, 2, 2, 2, 2, 2, 2, 2, 2};
    const int pagesF[10] = {1, 1, 1, 2, 4, 2, 2, 3, 2, 2};
    for (int no = 0; no < 10; ++no) {
        // lastStoryPage is an index from zero: the three pages of "M" 1 give 2, and a single page
        // gives 0.
        EXPECT_EQ(story("M", no).lastStoryPage + 1, pagesM[no]) << "M " << no;
        EXPECT_EQ(story("F", no).lastStoryPage + 1, pagesF[no]) << "F " << no;
    }
}

TEST_F(GiftSceneTest, ThePlayersNameStandsInItsPlace) {
    // Saved before the scene is built, because the pages are filled in then. The name that show()
    // passes to the scene is a different one and must not appear in the placeholder's stead.
    DataManager::getInstance()->saveData(keys::myname(), "小明", true);
    GiftScene& s = story("F", 4);
    const std::string& page = ContentLibrary::instance().character("F", 4).epilogue[1];
    std::string expected = page;
    // Replaces the 6 bytes of "{name}" until none is left. A name that itself held the placeholder
    // would keep this loop going for ever.
    for (size_t at = expected.find("{name}"); at != std::string::npos; at = expected.find("{name}"))
        expected.replace(at, 6, "小明");
    EXPECT_EQ(s.storyPages[1], expected);
    EXPECT_EQ(s.storyPages[1].find("{name}"), std::string::npos);
    // The first and last finds differ only when the name occurs at least twice, so filling just
    // the first place would fail.
    EXPECT_NE(s.storyPages[1].find("小明"), s.storyPages[1].rfind("小明")) << "twice on this page";
}

TEST_F(GiftSceneTest, WithoutANameTheNamePlaceIsEmpty) {
    // No name has been saved in this test's fresh store; the placeholder must still go.
    GiftScene& s = story("M", 2);
    EXPECT_EQ(s.storyPages[0].find("{name}"), std::string::npos);
}

TEST_F(GiftSceneTest, TypingSetsUpOneFadePerLetter) {
    GiftScene& s = story("M", 0);
    EXPECT_EQ(s.storyLabel->getString(), s.storyPages[0]);
    // Each letter sprite adds 0.05 s, so 40 of them take 2 s.
    EXPECT_NEAR(s.typingTotal, 0.05f * static_cast<float>(letters()), 1e-3);
    EXPECT_EQ(shownLetters(), 0);
    // The extra 0.2 s lets the last letter finish its fade.
    frames(s.typingTotal + 0.2f);
    EXPECT_EQ(shownLetters(), letters());
    EXPECT_GE(s.typingElapsed, s.typingTotal);
}

TEST_F(GiftSceneTest, ATapWhileTypingCompletesThePageAndTheNextTurnsIt) {
    // This story has three pages, enough to turn twice.
    GiftScene& s = story("M", 1);
    // Time for about four letters at 0.05 s each, so the tap lands while the page is still being
    // typed.
    frames(0.2f);
    tap();
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(shownLetters(), letters()) << "completed at once";
    // Only one tap a frame counts; without this frame the next one would be dropped.
    frame();
    tap();
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(s.storyLabel->getString(), s.storyPages[1]);
    EXPECT_EQ(s.typingElapsed, 0);
    frames(0.1f);
    tap();
    EXPECT_EQ(s.pageIndex, 1) << "the new page completes before it turns";
    frame();
    tap();
    EXPECT_EQ(s.pageIndex, 2);
}

TEST_F(GiftSceneTest, AOnePageStoryEndsWithTheMarkThenCloses) {
    for (int no : {0, 1, 2}) {
        Game::getInstance()->gender = "F";
        // Pushed rather than replaced, so that closing can pop back to the fixture's scene, which
        // the last check of each round compares against.
        eng::Director::instance().pushScene(GiftScene::scene(no, "x", "", true));
        frame();
        gift = dynamic_cast<GiftScene*>(eng::Director::instance().getRunningScene()->getChildren().at(0));
        ASSERT_EQ(gift->lastStoryPage, 0);
        // Waits until the page is typed out; otherwise the first tap would only complete it.
        frames(gift->typingTotal + 0.1f);
        // Read before the tap, which starts the band sliding down by its own height.
        const float bandY = gift->storyBackdrop->getPositionY();
        const float h = gift->storyBackdrop->getContentSize().height;
        tap();
        ASSERT_NE(happyEnd(), nullptr) << no;
        EXPECT_FALSE(gift->storyLabel->isVisible());
        EXPECT_EQ(happyEnd()->getPosition(), eng::Vec2(320, bandY - 30));
        frames(0.6f);
        EXPECT_FLOAT_EQ(gift->storyBackdrop->getPositionY(), bandY - h);
        tap();
        frame();
        EXPECT_EQ(eng::Director::instance().getRunningScene(), scene.get()) << "popped back";
    }
}

TEST_F(GiftSceneTest, ATapStormNeverSkipsAPage) {
    GiftScene& s = story("F", 4);
    // The first tap completes the page and the other nine are dropped. If a second one counted, it
    // would turn the page. This story has four pages, so an overrun would show.
    for (int i = 0; i < 10; ++i) tap();
    EXPECT_EQ(s.pageIndex, 0) << "one tap a frame";
    frame();
    for (int i = 0; i < 10; ++i) tap();
    EXPECT_EQ(s.pageIndex, 1);
}

TEST_F(GiftSceneTest, ClosingTheStoryArmsTheReviewOnlyWhenNeverAsked) {
    struct Case {
        int saved;
        int after;
    };
    // Saved 1 and 2 stay as they are, while 0 and the unknown 7 both become 1.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{7, 1}}) {
        DataManager::getInstance()->saveData(keys::reviewSee(), c.saved, true);
        // Each close pops this scene again, so every round starts from the fixture's scene.
        eng::Director::instance().pushScene(GiftScene::scene(0, "x", "", true));
        frame();
        gift = dynamic_cast<GiftScene*>(eng::Director::instance().getRunningScene()->getChildren().at(0));
        gift->closeBtnCallback(nullptr);
        frame();
        EXPECT_EQ(reviewSee(), c.after) << c.saved;
    }
    DataManager::getInstance()->saveData(keys::reviewSee(), "garbage", true);
    eng::Director::instance().pushScene(GiftScene::scene(0, "x", "", true));
    frame();
    dynamic_cast<GiftScene*>(eng::Director::instance().getRunningScene()->getChildren().at(0))
        ->closeBtnCallback(nullptr);
    frame();
    EXPECT_EQ(reviewSee(), 1) << "an unreadable value reads as never asked";
}

}  // namespace
