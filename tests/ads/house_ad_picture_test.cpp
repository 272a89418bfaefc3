// The house-ad picture against a hostile picture server on the loopback
// address: pictures that would take the decoder's memory or crash it are
// refused from their header and never fetched again, a failed download waits
// a growing time before the next start tries again, and the picture is
// decoded off the frame, at the download and at every start.
#include <gmock/gmock.h>
#include <httplib.h>

#include <SDL_image.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "ads_fixture.h"
#include "engine/base/log.h"
#include "engine/services/file_utils.h"
#include "engine/widgets/web_view_picture.h"

namespace {

namespace fs = std::filesystem;

class HouseAdPictureTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        previousWritable_ = eng::FileUtils::instance().writablePath();
        eng::FileUtils::instance().setWritablePath(dir_.string());
        server_.Get("/pic/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests_[req.matches[1]];
            auto it = pictures_.find(req.matches[1]);
            if (it == pictures_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/png");
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        ads_ = start("en");
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
        AdsTest::TearDown();
        eng::FileUtils::instance().setWritablePath(previousWritable_);
    }

    void serve(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        pictures_[name] = std::move(bytes);
    }
    int requests(const std::string& name) {
        std::lock_guard lock(mutex_);
        return requests_[name];
    }
    std::string img(const std::string& name) const { return "127.0.0.1:" + std::to_string(port_) + "/pic/" + name; }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            eng::HttpClient::instance().waitIdle();
            eng::waitForWebPictures();
            eng::MainThreadQueue::instance().drain();
        }
    }
    // The next start: a new manager that the login hands the same candidate.
    void restartWith(const std::string& name) {
        ads_ = start("en");
        ads_->setHouseAds(img(name), "l", 60);
        settle();
    }

    std::string png(int w, int h) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 90, 255));
        const fs::path file = dir_ / "made.png";
        IMG_SavePNG(s, file.string().c_str());
        SDL_FreeSurface(s);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        fs::remove(file);
        return bytes.str();
    }
    // A real picture whose header claims another size.
    std::string claiming(int w, int h) const {
        std::string bytes = png(16, 16);
        for (size_t i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<char>(static_cast<uint32_t>(w) >> (24 - 8 * i));
            bytes[20 + i] = static_cast<char>(static_cast<uint32_t>(h) >> (24 - 8 * i));
        }
        return bytes;
    }

    AdsManager* ads_ = nullptr;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> pictures_;
    std::map<std::string, int> requests_;
    std::string previousWritable_;
};

DataManager& data() { return *DataManager::getInstance(); }

TEST_F(HouseAdPictureTest, AHostilePictureIsRefusedFromItsHeaderAndNotFetchedAgain) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\"><rect width=\"1\" "
        "height=\"1\"/></svg>";
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"svg.png", svg, "not a PNG or JPEG picture"},
        {"wide.png", claiming(65535, 65535), "65535 x 65535 pixels is over the cap"},
        {"big.png", claiming(8000, 8000), "8000 x 8000 pixels is over the cap"},
        {"liar.png", claiming(32, 16), "cannot be decoded"},  // the header no longer matches its check sum
        {"gif.png", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.name, c.bytes);
        eng::log::Capture log;
        restartWith(c.name);
        EXPECT_EQ(requests(c.name), 1);
        EXPECT_TRUE(log.contains(std::string("House ads image download response failed, error buffer: ") + c.why));
        EXPECT_EQ(ads_->houseAdsItem, nullptr);
        EXPECT_FALSE(fs::exists(dir_ / "houseads.png"));
        EXPECT_EQ(data().loadData(keys::houseAdsRefusedImage(), "", false), img(c.name));
        // Every later start knows it: no download, whatever the time.
        eng::Clock::instance().advance(3 * 24 * 3600);
        restartWith(c.name);
        EXPECT_EQ(requests(c.name), 1);
    }
    // A picture the server names next is fetched and shown.
    serve("good.png", png(518, 740));
    restartWith("good.png");
    EXPECT_EQ(requests("good.png"), 1);
    ASSERT_NE(ads_->houseAdsItem, nullptr);
    EXPECT_FLOAT_EQ(ads_->houseAdsItem->getContentSize().width * ads_->houseAdsItem->getScaleX(), 518);
}

TEST_F(HouseAdPictureTest, AFailedDownloadWaitsLongerAtEachStart) {
    const std::string name = "late.png";
    restartWith(name);  // 404
    EXPECT_EQ(requests(name), 1);
    // Waits: 5 minutes after the first failure, then 10, then 20.
    for (int wait : {300, 600, 1200}) {
        SCOPED_TRACE(wait);
        eng::Clock::instance().advance(wait - 1);
        const int before = requests(name);
        restartWith(name);
        EXPECT_EQ(requests(name), before) << "fetched again before its time";
        eng::Clock::instance().advance(1);
        restartWith(name);
        EXPECT_EQ(requests(name), before + 1);
    }
    // Once it is there, it is stored and the count starts over.
    serve(name, png(100, 100));
    eng::Clock::instance().advance(2400);
    restartWith(name);
    EXPECT_NE(ads_->houseAdsItem, nullptr);
    EXPECT_EQ(data().loadData(keys::houseAdsFailures(), -1, false), 0);
    EXPECT_TRUE(data().loadData(keys::houseAdsDownloadFlag(), false, false));
}

TEST_F(HouseAdPictureTest, AClockSetBackDoesNotHoldTheRetryForever) {
    restartWith("late.png");
    eng::Clock::instance().useVirtualTime(1798794000 - 30 * 24 * 3600);
    restartWith("late.png");
    EXPECT_EQ(requests("late.png"), 2);
}

TEST_F(HouseAdPictureTest, ThePictureIsDecodedOffTheFrameAtTheDownloadAndAtEveryStart) {
    serve("good.png", png(518, 740));
    ads_->setHouseAds(img("good.png"), "l", 60);
    eng::HttpClient::instance().waitIdle();
    eng::MainThreadQueue::instance().drain();  // the download's answer: handed to the worker
    EXPECT_EQ(ads_->houseAdsItem, nullptr);
    settle();
    ASSERT_NE(ads_->houseAdsItem, nullptr);
    // The next start builds the overlay from the stored file, decoded off the frame too.
    ads_ = start("en");
    ads_->setHouseAds(img("good.png"), "l", 60);
    EXPECT_EQ(ads_->houseAdsItem, nullptr);
    settle();
    ASSERT_NE(ads_->houseAdsItem, nullptr);
    EXPECT_EQ(requests("good.png"), 1);
}

TEST_F(HouseAdPictureTest, AStoredPictureOverTheCapsIsDroppedAtStart) {
    // As an older version stored it: flagged complete, 8000 pixels a side.
    {
        std::ofstream out(dir_ / "houseads.png", std::ios::binary);
        out << claiming(8000, 8000);
    }
    data().saveData(keys::houseAdsImageLink(), img("big.png"), false);
    data().saveData(keys::houseAdsLink(), "l", false);
    data().saveData(keys::houseAdsDownloadFlag(), true, false);
    restartWith("big.png");
    EXPECT_EQ(ads_->houseAdsItem, nullptr);
    EXPECT_FALSE(data().loadData(keys::houseAdsDownloadFlag(), true, false));
    EXPECT_EQ(data().loadData(keys::houseAdsRefusedImage(), "", false), img("big.png"));
    restartWith("big.png");
    EXPECT_EQ(requests("big.png"), 0);
}

}  // namespace
