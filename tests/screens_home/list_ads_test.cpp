// The web-view ads over the talk list's ad rows: which slots the hub shows
// for each gender and number of conversations, where they sit as the list
// scrolls on a short (640 x 960) and a tall (640 x 1136) screen, and the hub
// events that take them away and bring them back. The slots load their pages
// from the stand-in promotion server on the loopback address.
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

#include "ads/ads_manager.h"
#include "ads/ads_web_view.h"
#include "app/game.h"
#include "app/game_ad_setup.h"
#include "config/configuration.h"
#include "conversation/message_manager.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/services/http_client.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/web_view.h"
#include "home_fixture.h"
#include "screens/home/game_scene.h"
#include "tests/support/promo_test_server.h"
#include "tools/promo_server.h"

namespace {

namespace fs = std::filesystem;

class ListAdsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        server_ = std::make_unique<promo::PromoServer>(testPromoServerOptions(dir));
        ASSERT_TRUE(server_->start()) << server_->error();
        usePromoServer(*server_);
    }
    void TearDown() override {
        server_->stop();
        config::Configuration::instance().reset();
        HomeTest::TearDown();
    }

    // A hub on the talk tab of a screen that high, with the first `count`
    // slots started, over a fresh set of loaded ad slots.
    void openHub(const std::string& gender, int count, float height) {
        eng::Director::instance().setFrameSize({640, height});
        Game::setScreenMetrics({0, 0}, {640, height}, {640, height});
        ads = AdsManager::recreateForTesting();
        app::setUpAdNetworks(false);
        app::createWebViewAdSlots();
        startPlayer(gender);
        hub = runHub(1);
        ASSERT_NE(hub, nullptr);
        for (messageManager* talk : hub->conversations) talk->appearStatus = 0;
        for (int s = 0; s < count; ++s) makeStarted(*hub, s, 202301010000 + s);
        Game::getInstance()->contCount = count;
        hub->setupTalkSelectNode(true);
        eng::HttpClient::instance().waitIdle();
        frames(2);
    }

    // Scrolls the list s units down from its top and lets a frame place the ads.
    void scrollTo(float s) {
        eng::ui::ScrollView* list = hub->talkScroll;
        list->setInnerContainerPosition({0, s - list->getInnerContainerSize().height + list->getContentSize().height});
        frames(1);
    }

    bool onHub(int slot) const {
        eng::WebView* view = ads->findWebViewAds(slot)->getWebView();
        return ads->isWebViewAdsVisible(slot) && view->getParent() == hub && view->isVisible();
    }
    float y(int slot) const { return ads->findWebViewAds(slot)->getWebView()->getPositionY(); }

    // The slots of the first, second and third ad row.
    static std::vector<int> slotsOf(const std::string& gender) {
        return gender == "F" ? std::vector<int>{5, 6, 7} : std::vector<int>{2, 3, 4};
    }

    std::unique_ptr<promo::PromoServer> server_;
    AdsManager* ads = nullptr;
    GameScene* hub = nullptr;
};

constexpr float kHidden = -1;  // the row's slot is not on the screen

struct Placement {
    int count;
    float height;
    float scrolled;
    float first, second, third;  // the slot's y, or kHidden
};

TEST_F(ListAdsTest, EachAdRowFollowsTheListForBothGenders) {
    // 640 x 960: 690 units of list, five rows and a part; 640 x 1136: 866.
    const Placement cases[] = {
        {1, 1136, 0, 874, kHidden, kHidden}, {4, 1136, 0, 874, 403, kHidden},
        {4, 960, 0, 698, kHidden, kHidden},  // the second ad row starts below the list
        {4, 960, 18, 716, 244, kHidden},     // at the bottom
        {7, 1136, 0, 874, 403, kHidden},     {7, 1136, 314, kHidden, 717, 244},  // at the bottom
        {7, 960, 117, 815, 343, kHidden},    {7, 960, 490, kHidden, 716, 244},   // at the bottom
    };
    for (const std::string gender : {"M", "F"}) {
        for (const Placement& c : cases) {
            SCOPED_TRACE(testing::Message() << gender << ", " << c.count << " conversations, H " << c.height
                                            << ", scrolled " << c.scrolled);
            openHub(gender, c.count, c.height);
            scrollTo(c.scrolled);
            const std::vector<int> slots = slotsOf(gender);
            const float want[3] = {c.first, c.second, c.third};
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(onHub(slots[k]), want[k] != kHidden) << "ad row " << k + 1;
                if (want[k] != kHidden) {
                    EXPECT_EQ(y(slots[k]), want[k]) << "ad row " << k + 1;
                }
            }
            // The other gender's slots never show.
            for (int slot : slotsOf(gender == "M" ? "F" : "M")) EXPECT_FALSE(ads->isWebViewAdsVisible(slot)) << slot;
        }
    }
}

TEST_F(ListAdsTest, OnAShortScreenTheSlotsSitOnTheirRows) {
    openHub("M", 7, 960);
    struct Step {
        float scrolled;
        std::vector<int> shown;  // slots 2, 3, 4 for ad rows 1, 5, 9
    };
    for (const Step& step : {Step{20, {2, 3}}, Step{300, {3}}, Step{490, {3, 4}}}) {
        scrollTo(step.scrolled);
        for (int slot : step.shown) {
            const int row = slot == 2 ? 1 : slot == 3 ? 5 : 9;
            const float rowY = 185 + hub->talkScroll->getInnerContainerPosition().y +
                               static_cast<int>(hub->talkScroll->getInnerContainerSize().height -
                                                118 * (static_cast<float>(row) + 0.5f));
            EXPECT_TRUE(onHub(slot)) << step.scrolled << " slot " << slot;
            EXPECT_EQ(y(slot), rowY) << step.scrolled << " slot " << slot;
        }
    }
}

TEST_F(ListAdsTest, ShowingNativeAdsWithSevenConversationsShowsTheThirdRow) {
    openHub("F", 7, 1136);
    hub->hideNativeAds();
    for (int slot : {5, 6, 7}) EXPECT_FALSE(ads->isWebViewAdsVisible(slot)) << slot;
    hub->showNativeAds();
    for (int slot : {5, 6, 7}) EXPECT_TRUE(ads->isWebViewAdsVisible(slot)) << slot;
}

TEST_F(ListAdsTest, DialogsChatsAndTabsTakeTheAdsAwayAndTheTalkTabBringsThemBack) {
    openHub("M", 4, 1136);
    ASSERT_TRUE(onHub(2) && onHub(3));

    hub->videoBtnCallback(nullptr);  // the offer dialog
    frames(2);
    EXPECT_FALSE(ads->isWebViewAdsVisible(2));
    EXPECT_FALSE(ads->isWebViewAdsVisible(3));
    hub->ynBtnCallback(nullptr, 1);
    frames(1);
    EXPECT_TRUE(onHub(2) && onHub(3)) << "the list places them again";

    hub->ChangeNodeBtnCallback(nullptr, GameScene::FriendTab);
    frames(2);
    EXPECT_FALSE(ads->isWebViewAdsVisible(2));
    EXPECT_FALSE(ads->isWebViewAdsVisible(3));

    hub->ChangeNodeBtnCallback(nullptr, GameScene::OtherTab);
    EXPECT_TRUE(onHub(0)) << "the tile of the other tab";
    hub->appBtnCallback(nullptr);  // more apps
    EXPECT_FALSE(ads->isWebViewAdsVisible(0));
    ASSERT_NE(ads->findBanner("Banner"), nullptr);
    EXPECT_FALSE(ads->findBanner("Banner")->isVisible());
    hub->onKeyReleased(eng::KeyCode::Back, nullptr);
    EXPECT_TRUE(onHub(0));
    EXPECT_TRUE(ads->findBanner("Banner")->isVisible()) << "an English device's banner comes back";

    hub->ChangeNodeBtnCallback(nullptr, GameScene::TalkTab);
    EXPECT_FALSE(ads->isWebViewAdsVisible(0));
    EXPECT_TRUE(onHub(2) && onHub(3));

    hub->talkBtnCallback(nullptr, 1);  // a chat over the list
    frames(2);
    EXPECT_FALSE(ads->isWebViewAdsVisible(2));
    EXPECT_FALSE(ads->isWebViewAdsVisible(3));
}

}  // namespace
