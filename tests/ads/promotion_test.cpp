// The promotion login and the house ads against the stand-in promotion server
// on the loopback address (HTTPS with a certificate made for the test), and
// the login's answers handed in directly for the candidate rules.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ads/tovik.h"
#include "ads_fixture.h"
#include "engine/base/log.h"
#include "engine/services/crypto.h"
#include "engine/services/file_utils.h"
#include "engine/widgets/web_view_picture.h"
#include "tests/support/promo_test_server.h"
#include "tools/promo_server.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

namespace fs = std::filesystem;
using promo::Fault;
using testing::HasSubstr;

// The server options and the client configuration both get this string, so a login is accepted
// unless a test overrides the client's side. The leak check searches for it Base64-encoded and for
// its "test-secret" part.
constexpr const char* kCredential = "heartline:test-secret";

class PromotionTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Flags such as loginHandled and loginInFlight live in the singleton and would otherwise
        // carry over from the test before.
        tovik().resetForTesting();
        // Read before the next line replaces it, so that TearDown can restore it. Downloads such
        // as houseads.png then land in this test's own folder.
        previousWritable_ = eng::FileUtils::instance().writablePath();
        eng::FileUtils::instance().setWritablePath(dir_.string());
    }
    void TearDown() override {
        // The fault tests shorten the time limits and the size limit of the shared client; a
        // default-constructed value ends that for the tests that follow.
        eng::HttpClient::instance().setLimits({});
        AdsTest::TearDown();
        eng::FileUtils::instance().setWritablePath(previousWritable_);
    }

    static TOVIK& tovik() { return *TOVIK::getInstance(); }
    static DataManager& data() { return *DataManager::getInstance(); }

    // Builds a finished response by hand, so that a test can pass it straight to
    // onHttpRequestCompleted and choose status and body without a network.
    static eng::HttpResponse answer(long status, std::string body) {
        eng::HttpResponse r;
        r.tag = "TOVIK";
        r.status = status;
        r.body = std::move(body);
        return r;
    }

    // Answers in, pictures decoded, and both delivered on the main thread.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            eng::HttpClient::instance().waitIdle();
            eng::waitForWebPictures();
            eng::MainThreadQueue::instance().drain();
        }
    }

    std::string previousWritable_;
};

// --- the answers themselves

TEST_F(PromotionTest, TheFirstAcceptableHouseAdIsTakenInOrder) {
    AdsManager* ads = start("en");
    // HOUSEAD has no scheme, HOUSEAD2 is absent: HOUSEAD3 is the one.
    eng::HttpResponse r = answer(200, R"({"USERID":123,
        "HOUSEAD":{"IMG_URL":"h/one.png","LINK_URL":"h/1","FREQUENCY":"5"},
        "HOUSEAD3":{"URL_SCHEME":"three","IMG_URL":"h/three.png","LINK_URL":"h/3","FREQUENCY":"abc"},
        "DIALOGAD2":{"URL_SCHEME":"d","TEXT":"Try it","LINK_URL":"h/d","FREQUENCY":"30"}})");
    // Called directly, so the checks below see what the handler did synchronously. The dialog
    // candidates follow the same rule as the house ads: DIALOGAD is absent, so DIALOGAD2 supplies
    // the text and the frequency 30.
    tovik().onHttpRequestCompleted(&r);
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 123);
    EXPECT_EQ(data().loadData(keys::houseAdsImageLink(), "", false), "h/three.png");
    EXPECT_EQ(data().loadData(keys::houseAdsLink(), "", false), "h/3");
    EXPECT_EQ(ads->houseAdsFreq, 0);  // "abc" reads as 0
    EXPECT_EQ(ads->dialogAdsText, "Try it");
    EXPECT_EQ(ads->dialogAdsFreq, 30);
    EXPECT_TRUE(tovik().loginHandled);
    // Lets any request started by the accepted candidate end here, so that its completion does not
    // run in the middle of a later test.
    settle();
}

TEST_F(PromotionTest, InstalledAppsAreSkipped) {
    AdsManager* ads = start("en");
    // The recorded reply does not depend on the scheme asked about, so both "a" and "b" count as
    // installed and neither kind of ad has a candidate left.
    recording::willReturn("isAppInstalled", "true");
    eng::HttpResponse r = answer(200, R"({"HOUSEAD":{"URL_SCHEME":"a","IMG_URL":"h/a.png","LINK_URL":"h/a"},
        "DIALOGAD":{"URL_SCHEME":"b","TEXT":"x","LINK_URL":"h/b","FREQUENCY":"3"}})");
    tovik().onHttpRequestCompleted(&r);
    // The default "none" comes back only if nothing was stored under the key; an empty default
    // could not be told from a stored empty string.
    EXPECT_EQ(data().loadData(keys::houseAdsImageLink(), "none", false), "none");
    EXPECT_EQ(ads->dialogAdsFreq, 0);
    EXPECT_FALSE(ads->houseAdsDownloading);
}

TEST_F(PromotionTest, TheBodyCarriesTheDeviceIdOnceKnownWithEveryValueEncoded) {
    start("en");
    recording::willReturn("getModelName", "Pixel&id=9 X");
    // Unencoded, the "&" and "=" in this name would read as a separate field id=9. They must
    // arrive as %26 and %3D, and the space as %20.
    EXPECT_THAT(TOVIK::loginBody(), testing::EndsWith("&model=Pixel%26id%3D9%20X&json=1"));
    // The id is appended last and only once one is stored: the same body that ended in "&json=1"
    // now ends in "&json=1&id=123".
    data().saveData(keys::deviceId(), 123, false);
    EXPECT_THAT(TOVIK::loginBody(), testing::EndsWith("&json=1&id=123"));
}

// One rejected login answer. The name becomes the suffix of the test's name, so it must be unique
// in the list and hold only letters, digits and underscores.
struct BadAnswer {
    const char* name;
    long status;
    const char* body;
};
// GoogleTest finds this overload by argument type and prints the name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const BadAnswer& c, std::ostream* os) { *os << c.name; }

class BadLoginAnswers : public PromotionTest, public testing::WithParamInterface<BadAnswer> {};

TEST_P(BadLoginAnswers, LeaveTheDeviceIdAndTheStoredHouseAd) {
    start("en");
    // Both values are seeded before the answer arrives, so that an overwrite shows as well as a
    // deletion: the id must still be 7, not 1 or 0.
    data().saveData(keys::deviceId(), 7, false);
    data().saveData(keys::houseAdsImageLink(), "h/old.png", false);
    eng::HttpResponse r = answer(GetParam().status, GetParam().body);
    tovik().onHttpRequestCompleted(&r);
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 7);
    EXPECT_EQ(data().loadData(keys::houseAdsImageLink(), "", false), "h/old.png");
    EXPECT_FALSE(tovik().loginHandled);
}

INSTANTIATE_TEST_SUITE_P(PromotionTest, BadLoginAnswers,
                         testing::Values(BadAnswer{"noAnswer", 0, ""}, BadAnswer{"notFound", 404, R"({"USERID":1})"},
                                         BadAnswer{"serverError", 500, R"({"USERID":1})"},
                                         BadAnswer{"garbage", 200, "\x89<html"}, BadAnswer{"array", 200, "[1,2]"}),
                         [](const testing::TestParamInfo<BadAnswer>& test) { return std::string(test.param.name); });

TEST_F(PromotionTest, WrongTypesTakeNothingOfThatMember) {
    start("en");
    data().saveData(keys::deviceId(), 7, false);
    // The answer is a valid object with status 200, so each member is judged alone. The string
    // "123" is not converted to a number, which leaves the stored id at 7.
    eng::HttpResponse r = answer(200, R"({"USERID":"123","HOUSEAD":[1],"HOUSEAD2":"x","DIALOGAD":7})");
    tovik().onHttpRequestCompleted(&r);
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 7);
    EXPECT_EQ(data().loadData(keys::houseAdsImageLink(), "none", false), "none");
}

// --- against the stand-in server

class PromotionServerTest : public PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        tls_ = dir_ / "tls";
        fs::create_directories(tls_);
        ASSERT_TRUE(makeCertificate("promo"));
        promo::ServerOptions o = testPromoServerOptions((dir_ / "server").string());
        fs::create_directories(o.dataDir);
        o.credential = kCredential;
        o.certFile = (tls_ / "promo.pem").string();
        o.keyFile = (tls_ / "promo.key").string();
        // Longer than both time limits the fault tests set (2 s and 1 s), so a stalled answer ends
        // as a client timeout and not as a late success.
        o.stallSeconds = 5;
        // 65536 bytes, twice the 32768 the fault tests allow, so an oversize body is certain to
        // cross the limit.
        o.oversizeBytes = 64 * 1024;
        server_ = std::make_unique<promo::PromoServer>(o);
        ASSERT_TRUE(server_->start()) << server_->error();
        // The ports are read from the server once it has started. Logins go to the TLS port, the
        // plain port serves as the general promotion host, and the server's self-signed
        // certificate doubles as the CA file, which is what makes the client accept it.
        config::Configuration::instance().loadText(
            "promotion.login_host = 127.0.0.1:" + std::to_string(server_->tlsPort()) +
                "\npromotion.host = 127.0.0.1:" + std::to_string(server_->port()) +
                "\npromotion.login_credential = " + kCredential + "\npromotion.ca_file = " + o.certFile + "\n",
            "test");
        // The shipped candidates' first app is "installed" only where a browser is: here none is.
        recording::willReturn("isAppInstalled", "false");
    }
    void TearDown() override {
        server_->stop();
        PromotionTest::TearDown();
    }

    // A self-signed certificate for 127.0.0.1, as scripts/setup makes it.
    bool makeCertificate(const std::string& name) const {
        // The address is also given as a subjectAltName of type IP, which is where TLS clients
        // look when they connect to a bare address. With -nodes the key has no passphrase, so the
        // server can read it unattended. The test needs the openssl program on the path.
        const std::string cmd =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            (tls_ / (name + ".key")).string() + " -out " + (tls_ / (name + ".pem")).string() + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    std::vector<std::string> loginLines() const {
        std::vector<std::string> lines;
        for (const auto& line : server_->logLines())
            if (line.find(promo::kLoginPath) != std::string::npos) lines.push_back(line);
        return lines;
    }

    // Plays one start of the app: the login state in memory is reset while the saved data, the
    // device id included, stays. Calling it twice therefore gives a first and a second start.
    void logIn() {
        tovik().resetForTesting();
        tovik().logIn();
        settle();
    }

    // House-ad pictures: the web views' pages (more apps, icon strip, rows and
    // tiles) fetch their own pictures from there too.
    int picturesRequested() const {
        // A log line counts if it names the picture folder and none of these words. A request for
        // moonpost-hd.png adds 1; one whose path holds icon_strip adds 0.
        static const char* const kPagePictures[] = {"more_apps", "icon_strip", "inline_row", "native_tile"};
        int n = 0;
        for (const auto& line : server_->logLines())
            n += line.find("/promo/pictures/") != std::string::npos &&
                 std::none_of(std::begin(kPagePictures), std::end(kPagePictures),
                              [&](const char* page) { return line.find(page) != std::string::npos; });
        return n;
    }

    std::unique_ptr<promo::PromoServer> server_;
    fs::path tls_;
};

TEST_F(PromotionServerTest, TheSecondStartSendsTheDeviceNumberTheFirstWasGiven) {
    AdsManager* ads = start("en");
    // Created before the first login, so the search for the secret further down covers the
    // client's log of both logins.
    eng::log::Capture log;
    logIn();
    const int id = data().loadData(keys::deviceId(), 0, false);
    // 0 is the default for a missing id, so 1 or more proves that the server's number was stored.
    EXPECT_GE(id, 1);
    logIn();
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), id);
    const auto lines = loginLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr("POST https /tovik/post/post_android.php 200"));
    EXPECT_THAT(lines[0], HasSubstr("id=-"));
    EXPECT_THAT(lines[1], HasSubstr("id=" + std::to_string(id)));
    // The shipped HOUSEAD's picture has its ".png"; it is downloaded, checked and shown 518 wide.
    ASSERT_NE(ads->houseAdsItem, nullptr);
    // The width on screen is the picture's own width times its scale; a picture 1036 wide, for
    // instance, would need a scale of 0.5.
    EXPECT_FLOAT_EQ(ads->houseAdsItem->getContentSize().width * ads->houseAdsItem->getScaleX(), 518);
    EXPECT_TRUE(data().loadData(keys::houseAdsDownloadFlag(), false, false));
    EXPECT_TRUE(fs::exists(dir_ / "houseads.png"));
    // No partial file may remain beside the finished picture.
    EXPECT_FALSE(fs::exists(dir_ / "houseads.png.part"));
    // The second start found the same candidate stored: no second download.
    EXPECT_EQ(picturesRequested(), 1);
    // A logged request header could hold the credential in encoded form, which a search for the
    // plain text would miss.
    const std::string secret = eng::crypto::base64Encode(kCredential);
    for (const auto& line : log.lines()) EXPECT_THAT(line, testing::Not(HasSubstr(secret)));
    for (const auto& line : server_->logLines()) {
        EXPECT_THAT(line, testing::Not(HasSubstr(secret)));
        EXPECT_THAT(line, testing::Not(HasSubstr("test-secret")));
    }
}

TEST_F(PromotionServerTest, AWrongCredentialIsRefused) {
    start("en");
    // Replaces just this one setting. The host and the CA file from SetUp still apply, so the
    // request does reach the server and is answered with 401.
    config::Configuration::instance().loadText("promotion.login_credential = heartline:wrong\n", "test");
    logIn();
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 0);
    EXPECT_THAT(server_->logLines(), testing::Contains(HasSubstr("/tovik/post/post_android.php 401")));
}

TEST_F(PromotionServerTest, AnUntrustedCertificateSendsNoCredential) {
    start("en");
    // Another certificate for the same address: the server's is not trusted.
    ASSERT_TRUE(makeCertificate("other"));
    // The other certificate names the same address, so the connection can fail only on trust, not
    // on a mismatched name.
    config::Configuration::instance().loadText("promotion.ca_file = " + (tls_ / "other.pem").string() + "\n", "test");
    eng::log::Capture log;
    logIn();
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 0);
    // The TLS handshake fails before any HTTP request is sent, so the server has no login to log,
    // and the client reports status 0 because no answer came.
    EXPECT_TRUE(loginLines().empty());
    EXPECT_TRUE(log.contains("TOVIK HTTP Status Code: 0"));
}

TEST_F(PromotionServerTest, APictureWithoutPngEndingIsFetchedAsHd) {
    AdsManager* ads = start("en");
    // The address is given without a scheme and without ".png". The request must go out as plain
    // HTTP with "-hd.png" added to the path.
    ads->setHouseAds("127.0.0.1:" + std::to_string(server_->port()) + "/promo/pictures/velmorandi", "l", 60);
    settle();
    EXPECT_THAT(server_->logLines(), testing::Contains(HasSubstr("GET http /promo/pictures/velmorandi-hd.png 200")));
    EXPECT_NE(ads->houseAdsItem, nullptr);
}

class LoginFaults : public PromotionServerTest, public testing::WithParamInterface<Fault> {};

// The same promise as for the answers handed in directly, now through the real client: whatever
// way the login fails, the seeded id 7 and the old picture link survive, and the in-flight flag is
// cleared.
TEST_P(LoginFaults, LeaveTheDeviceIdAndTheStoredHouseAd) {
    start("en");
    eng::HttpClient::instance().setLimits(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), 32 * 1024});
    data().saveData(keys::deviceId(), 7, false);
    data().saveData(keys::houseAdsImageLink(), "h/old.png", false);
    server_->setFault(promo::kLoginPath, GetParam());
    logIn();
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 7);
    EXPECT_EQ(data().loadData(keys::houseAdsImageLink(), "", false), "h/old.png");
    EXPECT_FALSE(tovik().loginInFlight);
}

INSTANTIATE_TEST_SUITE_P(PromotionServerTest, LoginFaults,
                         testing::Values(Fault::Refuse, Fault::Stall, Fault::NotFound, Fault::ServerError,
                                         Fault::Garbage, Fault::WrongTypes, Fault::Oversize));

class PictureFaults : public PromotionServerTest, public testing::WithParamInterface<Fault> {};

TEST_P(PictureFaults, LeaveNoOverlayAndNoSecondDownload) {
    AdsManager* ads = start("en");
    eng::HttpClient::instance().setLimits(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), 32 * 1024});
    const std::string img = "127.0.0.1:" + std::to_string(server_->port()) + "/promo/pictures/moonpost-hd.png";
    server_->setFault("/promo/pictures/moonpost-hd.png", GetParam());
    ads->setHouseAds(img, "l", 60);
    settle();
    EXPECT_EQ(ads->houseAdsItem, nullptr);
    // The default is true here, so false can only come from a value that was stored.
    EXPECT_FALSE(data().loadData(keys::houseAdsDownloadFlag(), true, false));
    EXPECT_FALSE(fs::exists(dir_ / "houseads.png"));
    EXPECT_FALSE(fs::exists(dir_ / "houseads.png.part"));
    // The flag stays set after the failure, and the same picture is not requested again while it
    // is.
    EXPECT_TRUE(ads->houseAdsDownloading);
    // With the fault gone a second download would succeed and be counted, so the check on the
    // count below does not pass merely because the server still fails.
    server_->setFault("/promo/pictures/moonpost-hd.png", Fault::None);
    ads->setHouseAds(img, "l", 60);
    settle();
    // A stalled answer is logged only once it ends, after the test.
    EXPECT_LE(picturesRequested(), 1);
}

INSTANTIATE_TEST_SUITE_P(PromotionServerTest, PictureFaults,
                         testing::Values(Fault::Refuse, Fault::Stall, Fault::NotFound, Fault::Garbage,
                                         Fault::WrongTypes, Fault::Oversize));

// --- a hostile login server: HTTPS with the trusted certificate, answering
// as no honest server would, with a plain-HTTP listener beside it.

enum class LoginAttack { DowngradeRedirect, CutBody, OverCap, HugeBody };

void PrintTo(LoginAttack a, std::ostream* os) {
    static const char* const names[] = {"DowngradeRedirect", "CutBody", "OverCap", "HugeBody"};
    *os << names[static_cast<int>(a)];
}

class HostileLogin : public PromotionServerTest, public testing::WithParamInterface<LoginAttack> {
protected:
    void SetUp() override {
        PromotionServerTest::SetUp();
        const std::string pem = (tls_ / "promo.pem").string(), key = (tls_ / "promo.key").string();
        secure_ = std::make_unique<httplib::SSLServer>(pem.c_str(), key.c_str());
        secure_->Post(std::string(promo::kLoginPath),
                      [this](const httplib::Request&, httplib::Response& res) { attack(res); });
        plain_.Post(std::string(promo::kLoginPath), [this](const httplib::Request& req, httplib::Response&) {
            plainBody_ = req.body;
            ++plainPosts_;
        });
        // One exchange a connection: stopping waits for no idle keep-alive.
        secure_->set_keep_alive_max_count(1);
        plain_.set_keep_alive_max_count(1);
        securePort_ = secure_->bind_to_any_port("127.0.0.1");
        plainPort_ = plain_.bind_to_any_port("127.0.0.1");
        threads_.emplace_back([this] { secure_->listen_after_bind(); });
        threads_.emplace_back([this] { plain_.listen_after_bind(); });
        config::Configuration::instance().loadText(
            "promotion.login_host = 127.0.0.1:" + std::to_string(securePort_) + "\n", "test");
    }
    void TearDown() override {
        secure_->stop();
        plain_.stop();
        for (std::thread& t : threads_) t.join();
        PromotionServerTest::TearDown();
    }

    void attack(httplib::Response& res) {
        switch (GetParam()) {
            case LoginAttack::DowngradeRedirect:
                res.set_redirect("http://127.0.0.1:" + std::to_string(plainPort_) + std::string(promo::kLoginPath),
                                 307);
                break;
            case LoginAttack::CutBody:
                // Announces more than it sends: the part that arrives is a whole JSON object.
                res.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                    sink.write(R"({"USERID":99})", 13);
                    return false;
                });
                break;
            case LoginAttack::OverCap:
                res.set_content(R"({"USERID":99,"PAD":")" + std::string(64 * 1024, 'x') + "\"}", "application/json");
                break;
            case LoginAttack::HugeBody:
                res.set_content(R"({"PAD":")" + std::string(2'000'000, 'x') + "\"}", "application/json");
                break;
        }
    }

    std::unique_ptr<httplib::SSLServer> secure_;
    httplib::Server plain_;
    int securePort_ = 0, plainPort_ = 0;
    std::atomic<int> plainPosts_{0};
    std::string plainBody_;
    std::vector<std::thread> threads_;
};

TEST_P(HostileLogin, TakesNothingSendsNothingInClearAndLogsBoundedLines) {
    start("en");
    if (GetParam() == LoginAttack::OverCap)
        eng::HttpClient::instance().setLimits(
            {std::chrono::milliseconds(2000), std::chrono::milliseconds(5000), 32 * 1024});
    data().saveData(keys::deviceId(), 7, false);
    eng::log::Capture log;
    logIn();
    EXPECT_EQ(plainPosts_, 0) << plainBody_;
    EXPECT_EQ(data().loadData(keys::deviceId(), 0, false), 7);
    EXPECT_FALSE(tovik().loginInFlight);
    for (const std::string& line : log.lines()) EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
    if (GetParam() == LoginAttack::HugeBody) {
        EXPECT_TRUE(log.contains("TOVIK login success!"));
        EXPECT_TRUE(log.contains("... (2000010 bytes)"));
    } else {
        EXPECT_FALSE(log.contains("TOVIK login success!"));
        EXPECT_TRUE(log.contains("TOVIK HTTP response failed"));
        EXPECT_FALSE(tovik().loginHandled);
    }
}

INSTANTIATE_TEST_SUITE_P(PromotionServerTest, HostileLogin,
                         testing::Values(LoginAttack::DowngradeRedirect, LoginAttack::CutBody, LoginAttack::OverCap,
                                         LoginAttack::HugeBody));

}  // namespace
