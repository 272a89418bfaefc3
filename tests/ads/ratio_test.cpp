// The interstitial weights: every answer of the promotion server, good or bad,
// and the fetch itself from an in-process server on the loopback address.
#include <gmock/gmock.h>
#include <httplib.h>

#include <thread>

#include "ads_fixture.h"
#include "engine/base/log.h"
#include "engine/services/http_client.h"

namespace {

// Answers reach the weights by two routes here. The parameterized suite and the overflow test hand
// a ready-made response straight to the completion callback, then check the two weights or the
// call the weights lead to. The server fixture sends a real GET from its own listening thread's
// port through the HTTP client and the main-thread queue into that same callback. Its fetch
// returns only after both stages have been flushed, so the checks that follow need no polling.
struct RatioCase {
    const char* name;
    long status;
    const char* body;
    int nend;
    int imobile;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RatioCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class RatioAnswers : public AdsTest, public testing::WithParamInterface<RatioCase> {};

TEST_P(RatioAnswers, SetTheWeightsOrKeepFiftyFifty) {
    const RatioCase& c = GetParam();
    AdsManager* ads = start("ja");
    ads->onInterstitialRatioHttpRequestCompleted(ratioAnswer(c.status, c.body));
    EXPECT_EQ(ads->nendRatio, c.nend);
    EXPECT_EQ(ads->imobileRatio, c.imobile);
}

// Each key is judged alone: {"nend":10} gives 10 and 50. A single zero stands, as in 0 and 100,
// but two zeros fall back to 50 and 50. The 404 case carries a valid body to show that the status
// decides first. The names become part of the test names, so they must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AdsTest, RatioAnswers,
    testing::Values(RatioCase{"both", 200, R"({"nend":30,"imobile":70})", 30, 70},
                    RatioCase{"nendOnly", 200, R"({"nend":10})", 10, 50},
                    RatioCase{"imobileOnly", 200, R"({"imobile":5})", 50, 5},
                    RatioCase{"oneZero", 200, R"({"nend":0,"imobile":100})", 0, 100},
                    RatioCase{"notFound", 404, R"({"nend":10,"imobile":90})", 50, 50},
                    RatioCase{"noAnswer", 0, "", 50, 50}, RatioCase{"emptyArray", 200, "[]", 50, 50},
                    RatioCase{"array", 200, "[30, 70]", 50, 50}, RatioCase{"garbage", 200, "<html>oops</html>", 50, 50},
                    RatioCase{"truncated", 200, R"({"nend":30,)", 50, 50},
                    RatioCase{"wrongTypes", 200, R"({"nend":"30","imobile":[70]})", 50, 50},
                    RatioCase{"fractions", 200, R"({"nend":2.5,"imobile":true})", 50, 50},
                    RatioCase{"negative", 200, R"({"nend":-10,"imobile":-90})", 50, 50},
                    RatioCase{"bothZero", 200, R"({"nend":0,"imobile":0})", 50, 50},
                    RatioCase{"huge", 200, R"({"nend":2147483647,"imobile":2147483647})", 2147483647, 2147483647}),
    [](const testing::TestParamInfo<RatioCase>& test) { return std::string(test.param.name); });

// Both weights are the largest 32-bit int, so their sum, 4294967294, does not fit in an int. Which
// network is drawn is left open; only the single call counts.
TEST_F(AdsTest, HugeWeightsStillDrawWithoutOverflow) {
    allowInterstitials();
    AdsManager* ads = start("ja");
    ads->initNend();
    ads->initImobile("40912", "318207");
    ads->onInterstitialRatioHttpRequestCompleted(ratioAnswer(200, R"({"nend":2147483647,"imobile":2147483647})"));
    // Discards what the two init calls recorded, so the count below covers the show alone.
    recording::takeCalls();
    ads->showInterstitial(true);
    EXPECT_EQ(recording::takeCalls().size(), 1u);
}

class RatioServer : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        server_.Get("/ad/ios/Velmorandi2/getInterstitialRateAndroid.php",
                    [](const httplib::Request&, httplib::Response& res) {
                        res.set_content(R"({"nend":30,"imobile":70})", "application/json");
                    });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // One request per connection: stopping the server waits for no idle connection.
        server_.set_keep_alive_max_count(1);
        // Bound before the test runs: a request waits in the backlog until the server accepts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, hence the separate thread.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void TearDown() override {
        // Stopping comes before joining: the thread ends only when listening does, so the reverse
        // order would hang.
        server_.stop();
        thread_.join();
        AdsTest::TearDown();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Waits for the request to finish before draining, so that the completion it queued is there
    // to run on the test's thread.
    void fetch(AdsManager* ads, const std::string& address) {
        ads->setInterstitialRatio(address);
        eng::HttpClient::instance().waitIdle();
        eng::MainThreadQueue::instance().drain();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(RatioServer, TheWeightsComeFromThePromotionServer) {
    AdsManager* ads = start("ja");
    eng::log::Capture log;
    fetch(ads, url("/ad/ios/Velmorandi2/getInterstitialRateAndroid.php"));
    EXPECT_TRUE(
        log.contains("AdsManager: onInterstitialRatioHttpRequestCompleted Status Code: 200, tag = "
                     "InterstitialRatio"));
    EXPECT_TRUE(log.contains(R"(HTTP GET Video ratio json: {"nend":30,"imobile":70})"));
    EXPECT_EQ(ads->nendRatio, 30);
    EXPECT_EQ(ads->imobileRatio, 70);
}

// Same path as the good answer, but the 404 must leave both weights at 50 and log the failure
// line.
TEST_F(RatioServer, AMissingPageKeepsFiftyFifty) {
    AdsManager* ads = start("ja");
    eng::log::Capture log;
    fetch(ads, url("/missing"));
    EXPECT_TRUE(log.contains("AdsManager: onInterstitialRatioHttpRequestCompleted Status Code: 404"));
    EXPECT_TRUE(log.contains("AdsManager: onInterstitialRatioHttpRequestCompleted response failed, error buffer: "));
    EXPECT_EQ(ads->nendRatio, 50);
    EXPECT_EQ(ads->imobileRatio, 50);
}

}  // namespace
