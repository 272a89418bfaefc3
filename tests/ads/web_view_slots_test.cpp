// The web-view ad slots against the stand-in promotion server on the
// loopback address: the table made at start, showing and hiding, placing,
// the scripts and the visibility rule after a load, the navigation filter,
// and the 30 s retry after a failed load and while the game is paused.
#include <gmock/gmock.h>

#include <algorithm>

#include "ads/ads_web_view.h"
#include "ads_fixture.h"
#include "app/game.h"
#include "app/game_ad_setup.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/services/file_utils.h"
#include "engine/widgets/web_view.h"
#include "engine/widgets/web_view_picture.h"
#include "tests/support/promo_test_server.h"
#include "tests/support/test_folder.h"
#include "tools/promo_server.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr const char* kZoomAt1080 =
    "javascript:(function() { document.body.style.zoom = (1080.000000 / (640.000000 * (window.devicePixelRatio / "
    "2))); })()";
constexpr const char* kNoDrag =
    "javascript:(function() { $('body').bind('touchmove', function(e) { e.preventDefault() }) })()";

class WebViewSlotsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        dir_ = freshTestFolder("heartline_slots");
        server_ = std::make_unique<promo::PromoServer>(testPromoServerOptions(dir_.string()));
        ASSERT_TRUE(server_->start()) << server_->error();
        usePromoServer(*server_);
        // A phone 1080 pixels wide: the zoom script names the slot's width in pixels.
        eng::Director::instance().setFrameSize({1080, 1920});
        eng::Director::instance().setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);
        eng::Device::instance().setOpensExternally(false);
        screen_ = eng::Scene::create();
        eng::Director::instance().runWithScene(screen_);
        ads_ = start("en");
    }
    void TearDown() override {
        server_->stop();
        AdsTest::TearDown();
        if (!previousWritable_.empty()) eng::FileUtils::instance().setWritablePath(previousWritable_);
        fs::remove_all(dir_);
    }

    // The eight slots for a visible area of that size, loaded.
    void createSlots(float w, float h) {
        Game::setScreenMetrics({0, 0}, {w, h}, {1080, 1920});
        app::createWebViewAdSlots();
        settle();
    }

    void settle() {
        for (int i = 0; i < 3; ++i) {
            eng::HttpClient::instance().waitIdle();
            eng::waitForWebPictures();
            frames(1);
        }
    }

    // Runs the game for that many seconds, half a second a frame, and lets loads land.
    void runFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) eng::Director::instance().mainLoop(0.5f);
        settle();
    }

    eng::WebView* view(int id) const {
        AdsWebView* slot = ads_->findWebViewAds(id);
        return slot ? slot->getWebView() : nullptr;
    }

    int requestsFor(std::string_view path) const {
        const auto lines = server_->logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [path](const std::string& line) {
            return line.find(std::string(path) + " ") != std::string::npos;
        }));
    }

    fs::path dir_;
    std::string previousWritable_;
    std::unique_ptr<promo::PromoServer> server_;
    eng::Scene* screen_ = nullptr;
    AdsManager* ads_ = nullptr;
};

TEST_F(WebViewSlotsTest, EightSlotsInCreationOrderForBothScreenShapes) {
    struct Case {
        float h;
        float yRow;
    };
    for (const Case c : {Case{960, 244}, Case{1136, 402}}) {
        ads_ = AdsManager::recreateForTesting();
        createSlots(640, c.h);
        const float top = c.h - 85 - 177, tile = c.h - 85 - 70 - 19;
        struct Slot {
            int id;
            const char* query;
            eng::Size size;
            float y;
        };
        const Slot want[] = {{2, "", {640, 116}, top},    {5, "?s=f", {640, 118}, top},
                             {3, "", {640, 116}, c.yRow}, {6, "?s=f", {640, 116}, c.yRow},
                             {4, "", {640, 116}, 244},    {7, "?s=f", {640, 116}, 244},
                             {0, "", {140, 140}, tile},   {1, "?s=f", {140, 140}, tile}};
        ASSERT_EQ(ads_->webViewAds.size(), 8u);
        for (size_t k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "H " << c.h << ", slot " << want[k].id);
            AdsWebView* slot = ads_->webViewAds[k];
            eng::WebView* page = slot->getWebView();
            EXPECT_EQ(slot->getId(), want[k].id);
            EXPECT_EQ(page->getTag(), want[k].id);
            EXPECT_THAT(page->getUrl(), testing::EndsWith(std::string(k < 6 ? promo::kInlinePath : promo::kNativePath) +
                                                          want[k].query));
            EXPECT_EQ(page->getContentSize().width, want[k].size.width);
            EXPECT_EQ(page->getContentSize().height, want[k].size.height);
            EXPECT_EQ(page->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
            EXPECT_EQ(page->getPosition(), eng::Vec2(320, want[k].y));
            // Loaded in the background, never asked for: logically hidden, unseen, on no screen.
            EXPECT_FALSE(slot->isVisible());
            EXPECT_FALSE(page->isVisible());
            EXPECT_EQ(page->getParent(), nullptr);
            EXPECT_FALSE(page->getTitle().empty());
            EXPECT_THAT(page->evaluatedScripts(), ElementsAre(HasSubstr("style.zoom"), kNoDrag));
        }
    }
}

TEST_F(WebViewSlotsTest, ShowingTwiceAddsOnceAndHidingDetaches) {
    createSlots(640, 960);
    eng::log::Capture log;
    ads_->showWebViewAds(screen_, 2);
    ads_->showWebViewAds(screen_, 2);
    EXPECT_TRUE(ads_->isWebViewAdsVisible(2));
    EXPECT_EQ(view(2)->getParent(), screen_);
    EXPECT_TRUE(view(2)->isVisible());
    EXPECT_EQ(view(2)->getLocalZOrder(), 10000);
    EXPECT_FALSE(log.contains("already added"));
    ads_->hideWebViewAds(2);
    EXPECT_FALSE(ads_->isWebViewAdsVisible(2));
    EXPECT_EQ(view(2)->getParent(), nullptr);
    EXPECT_FALSE(view(2)->isVisible());

    // A slot still on an earlier screen moves to the new one.
    eng::Node* other = eng::Node::create();
    screen_->addChild(other);
    ads_->findWebViewAds(3)->show(screen_, true);
    ads_->findWebViewAds(3)->show(other, true);
    EXPECT_TRUE(log.contains("AdsWebView: show Error to add WebViewAds to scene, already added."));
    EXPECT_EQ(view(3)->getParent(), other);

    // All at once; the ones already shown are left as they are.
    ads_->showWebViewAds(screen_);
    for (AdsWebView* slot : ads_->webViewAds) EXPECT_TRUE(slot->isVisible()) << slot->getId();
    EXPECT_EQ(view(3)->getParent(), other);
    ads_->hideWebViewAds();
    for (AdsWebView* slot : ads_->webViewAds) EXPECT_EQ(slot->getWebView()->getParent(), nullptr) << slot->getId();

    // Ids no slot has do nothing.
    ads_->showWebViewAds(screen_, 42);
    ads_->hideWebViewAds(42);
    ads_->setWebviewPos(42, 10);
    EXPECT_FALSE(ads_->isWebViewAdsVisible(42));
    EXPECT_EQ(ads_->findWebViewAds(42), nullptr);
}

TEST_F(WebViewSlotsTest, PositionIsTheCreationYPlusTheOffset) {
    createSlots(640, 960);
    ads_->setWebviewPos(3, 30);
    ads_->setWebviewPos(3, -50);
    EXPECT_EQ(view(3)->getPosition(), eng::Vec2(320, 244 - 50));
    EXPECT_EQ(view(6)->getPosition(), eng::Vec2(320, 244));
}

TEST_F(WebViewSlotsTest, APageLoadedWhileHiddenStaysUnseenUntilShown) {
    createSlots(640, 960);
    eng::WebView* page = view(5);
    EXPECT_FALSE(page->isVisible());
    EXPECT_THAT(page->evaluatedScripts(), ElementsAre(kZoomAt1080, kNoDrag));
    ads_->showWebViewAds(screen_, 5);
    EXPECT_TRUE(page->isVisible());

    // A house ad over it: unseen but still wanted; the next load shows it again.
    ads_->findWebViewAds(5)->hide(false);
    EXPECT_TRUE(ads_->isWebViewAdsVisible(5));
    page->reload();
    settle();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->evaluatedScripts().size(), 4u);
}

TEST_F(WebViewSlotsTest, AHouseAdCoversTheShownSlotsWithoutChangingWhatIsWanted) {
    previousWritable_ = eng::FileUtils::instance().writablePath();
    eng::FileUtils::instance().setWritablePath(dir_.string());
    createSlots(640, 960);
    ads_->setHouseAds("127.0.0.1:" + std::to_string(server_->port()) + "/promo/pictures/moonpost-hd.png", "h/1", 0);
    settle();
    ASSERT_NE(ads_->houseAdsItem, nullptr);
    ads_->showWebViewAds(screen_, 2);
    ads_->showHouseAds(true);
    ads_->processHouseAds(0, screen_);
    ASSERT_TRUE(ads_->houseAdsMenu->isVisible());
    EXPECT_FALSE(view(2)->isVisible());
    EXPECT_TRUE(ads_->isWebViewAdsVisible(2));
    ads_->houseAdsCloseClicked(nullptr);
    EXPECT_TRUE(view(2)->isVisible());
    EXPECT_FALSE(view(3)->isVisible()) << "a slot never asked for stays unseen";
}

TEST_F(WebViewSlotsTest, OnlyTheTwoAdDomainsLoadInside) {
    createSlots(640, 960);
    eng::WebView* page = view(2);
    const std::string port = std::to_string(server_->port());
    eng::log::Capture log;
    EXPECT_TRUE(webViewAdsShouldStartLoadWithRequest(page, "http://127.0.0.1:" + port + "/r/velmor/a/"));
    EXPECT_TRUE(webViewAdsShouldStartLoadWithRequest(page, "https://spot.i-mobile.co.jp/ad?x=1"));
    EXPECT_FALSE(webViewAdsShouldStartLoadWithRequest(page, "https://evil.example/?u=127.0.0.1"));
    EXPECT_TRUE(log.contains("AdsWebView: webViewAdsShouldStartLoadWithRequest https://evil.example/?u=127.0.0.1"));
    EXPECT_TRUE(log.contains("Device: would open https://evil.example/"));

    // A tap on a row or a tile goes to the store page in the browser; the slot keeps its page.
    for (int id : {2, 0}) {
        SCOPED_TRACE(id);
        ads_->showWebViewAds(screen_, id);
        view(id)->followFirstLink();
        settle();
        EXPECT_TRUE(log.contains("Device: would open https://play.google.com/store/apps/details"));
        EXPECT_EQ(requestsFor(promo::kSiblingPath), 0);
        EXPECT_THAT(view(id)->getUrl(), HasSubstr(id == 2 ? promo::kInlinePath : promo::kNativePath));
        EXPECT_TRUE(view(id)->isVisible());
    }
}

TEST_F(WebViewSlotsTest, RowAndTilePicturesFillTheirSlotsAtEveryScreenWidth) {
    for (const float w : {640.0f, 720.0f}) {
        ads_ = AdsManager::recreateForTesting();
        createSlots(w, 960);
        for (AdsWebView* slot : ads_->webViewAds) {
            SCOPED_TRACE(testing::Message() << "width " << w << ", slot " << slot->getId());
            const eng::WebView* page = slot->getWebView();
            const eng::Size size = page->getContentSize();
            const eng::Rect shown = page->getPictureRect();
            ASSERT_GT(shown.size.width, 0) << "no picture";
            EXPECT_GE(shown.minX(), 0);
            EXPECT_GE(shown.minY(), 0);
            EXPECT_LE(shown.maxX(), size.width);
            EXPECT_LE(shown.maxY(), size.height);
            // Made for the slot: across most of it, whatever the screen's width.
            EXPECT_GE(shown.size.width, 0.85f * size.width);
        }
    }
}

TEST_F(WebViewSlotsTest, AFailedLoadBlanksTheSlotAndRetriesEveryThirtySeconds) {
    server_->setFault(promo::kNativePath, promo::Fault::NotFound);
    createSlots(640, 960);
    const int first = requestsFor(promo::kNativePath);  // slots 0 and 1
    EXPECT_EQ(first, 2);
    eng::WebView* page = view(0);
    EXPECT_FALSE(page->isVisible());
    // Shown without a page: nothing drawn, not even an empty frame. The retry
    // counts from here, as it is an action of the page, which runs only on
    // the running screen.
    ads_->showWebViewAds(screen_, 0);
    EXPECT_TRUE(ads_->isWebViewAdsVisible(0));
    EXPECT_FALSE(page->isVisible());
    ads_->findWebViewAds(0)->show(nullptr, false);  // as a house ad closing does
    EXPECT_FALSE(page->isVisible());
    runFor(29);
    EXPECT_EQ(requestsFor(promo::kNativePath), first);
    runFor(2);
    EXPECT_EQ(requestsFor(promo::kNativePath), first + 1);  // slot 1 is on no screen: its retry waits
    EXPECT_FALSE(page->isVisible());
    server_->setFault(promo::kNativePath, promo::Fault::None);
    runFor(31);
    EXPECT_EQ(requestsFor(promo::kNativePath), first + 2);
    EXPECT_TRUE(page->isVisible());
    EXPECT_THAT(page->evaluatedScripts(),
                ElementsAre("javascript:(function() { document.body.style.zoom = (236.250000 / (140.000000 * "
                            "(window.devicePixelRatio / 2))); })()",
                            kNoDrag));
    runFor(31);
    EXPECT_EQ(requestsFor(promo::kNativePath), first + 2);  // loaded: no more retries
}

TEST_F(WebViewSlotsTest, WhilePausedNavigationsWaitThirtySeconds) {
    createSlots(640, 960);
    ads_->showWebViewAds(screen_, 4);
    eng::WebView* page = view(4);
    const int first = requestsFor(promo::kInlinePath);
    ads_->pause();
    page->reload();
    settle();
    EXPECT_EQ(requestsFor(promo::kInlinePath), first);
    runFor(31);  // the retry is refused again: still in the background
    EXPECT_EQ(requestsFor(promo::kInlinePath), first);
    ads_->resume();
    runFor(31);
    EXPECT_EQ(requestsFor(promo::kInlinePath), first + 1);
    EXPECT_TRUE(page->isVisible());
}

}  // namespace
