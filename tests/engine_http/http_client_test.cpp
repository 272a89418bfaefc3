#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/services/http_client.h"
#include "engine/services/web_address.h"

#include "tests/support/closed_port.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>

namespace {

using namespace std::chrono_literals;
using eng::HttpClient;
using eng::HttpMethod;
using eng::HttpRequest;
using eng::HttpResponse;

const std::string kSecret = "Basic aGVhcnRsaW5lOnMzY3JldA==";

using test_support::closedPort;

class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new httplib::Server;
        server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content("hello", "text/plain");
        });
        server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo-Name", req.get_header_value("X-Name"));
            res.set_header("X-Echo-Type", req.get_header_value("Content-Type"));
            res.status = 201;
            res.set_content(req.body, "application/octet-stream");
        });
        server->Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
            res.status = req.get_header_value("Authorization") == kSecret ? 200 : 401;
        });
        server->Get("/stall", [](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(stallMutex);
            stallReleased.wait(lock, [] { return released; });
            res.set_content("late", "text/plain");
        });
        server->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'b'), "text/plain");
        });
        server->Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 10; ++i) sink.write(std::string(500, 'c').data(), 500);
                sink.done();
                return true;
            });
        });
        server->Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server->Get("/host", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Host"), "text/plain");
        });
        // Bound and listening from here on: connections wait in the backlog until the loop runs.
        port = server->bind_to_any_port("127.0.0.1");
        serverThread = new std::thread([] { server->listen_after_bind(); });
        eng::log::setEchoToStderr(false);
    }

    static void TearDownTestSuite() {
        releaseStalls();
        HttpClient::instance().shutdown();
        server->stop();
        serverThread->join();
        delete serverThread;
        delete server;
        eng::log::setEchoToStderr(true);
    }

    void SetUp() override {
        HttpClient::Limits limits;
        limits.connectTimeout = 2000ms;
        limits.totalTimeout = 5000ms;
        HttpClient::instance().setLimits(limits);
    }

    static void releaseStalls() {
        std::lock_guard lock(stallMutex);
        released = true;
        stallReleased.notify_all();
    }

    static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Sends, waits for the worker and runs the main-thread queue, as a frame would.
    static HttpResponse exchange(HttpRequest request) {
        HttpResponse received;
        bool called = false;
        request.callback = [&](const HttpResponse& response) {
            received = response;
            called = true;
        };
        HttpClient::instance().send(std::move(request));
        HttpClient::instance().waitIdle();
        EXPECT_FALSE(called) << "the callback ran before the main thread drained its queue";
        eng::MainThreadQueue::instance().drain();
        EXPECT_TRUE(called);
        return received;
    }

    static HttpRequest get(const std::string& path, const std::string& tag = "t") {
        HttpRequest request;
        request.url = url(path);
        request.tag = tag;
        return request;
    }

    static inline httplib::Server* server = nullptr;
    static inline std::thread* serverThread = nullptr;
    static inline int port = 0;
    static inline std::mutex stallMutex;
    static inline std::condition_variable stallReleased;
    static inline bool released = false;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersBodyAndTag) {
    HttpResponse response = exchange(get("/hello", "greeting"));
    EXPECT_TRUE(response.succeeded()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.tag, "greeting");
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.header("x-reply"), "yes");
}

TEST_F(HttpClientTest, PostRoundTripsHeadersAndBinaryBody) {
    HttpRequest request = get("/echo");
    request.method = HttpMethod::Post;
    request.headers = {{"X-Name", "Hana"}, {"Content-Type", "application/json"}};
    request.body = std::string("{\"a\":1}\0\xFF tail", 14);
    HttpResponse response = exchange(request);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, request.body);
    EXPECT_EQ(response.header("X-Echo-Name"), "Hana");
    EXPECT_EQ(response.header("X-Echo-Type"), "application/json");
}

TEST_F(HttpClientTest, NotFoundIsAResponseNotASuccess) {
    HttpResponse response = exchange(get("/nowhere"));
    EXPECT_EQ(response.status, 404);
    EXPECT_TRUE(response.error.empty());
    EXPECT_FALSE(response.succeeded());
}

TEST_F(HttpClientTest, RedirectIsFollowedAndKeepsTheLastHeaders) {
    HttpResponse response = exchange(get("/redirect"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.header("Location"), "");
}

// What a filter is shown (parseWebAddress) is where the client connects,
// however the address tries to read differently to different parsers.
TEST_F(HttpClientTest, TheParsedHostIsTheHostFetched) {
    const std::string p = std::to_string(port);
    const std::string addresses[] = {
        "http://127.0.0.1\\@localhost:" + p + "/host",  // a browser's host 127.0.0.1, libcurl's localhost
        "http://evil\\@127.0.0.1:" + p + "/host",      "http://LocalHost:" + p + "/x/../host",
        "http://127.0.0.1:" + p + "/host#@localhost",  "http://127.0.0.1:" + p + "/host?@localhost",
        "http://127%2e0.0.1:" + p + "/host",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        auto parsed = eng::parseWebAddress(address);
        ASSERT_TRUE(parsed);
        HttpResponse response = exchange([&] {
            HttpRequest request = get("/");
            request.url = address;
            return request;
        }());
        ASSERT_EQ(response.status, 200) << response.error;
        std::string host = response.body.substr(0, response.body.rfind(':'));
        std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
        if (host.ends_with('.')) host.pop_back();
        EXPECT_EQ(host, parsed->host);
        EXPECT_EQ(response.body.substr(response.body.rfind(':') + 1), std::to_string(parsed->port));
    }
}

// A short numeric host with encoded dots reads as "127.1" here and as
// 127.0.0.1 once written back: no filter could tell which is meant.
TEST_F(HttpClientTest, AHostThatReadsDifferentlyWrittenBackIsRefused) {
    for (const char* address : {"http://9%2e3/", "http://127%2e1/host", "http://0x7f%2e1/"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(eng::parseWebAddress(address));
        EXPECT_FALSE(eng::resolveWebAddress("http://127.0.0.1/", address));
    }
    EXPECT_TRUE(eng::parseWebAddress("http://127%2e0.0.1/host"));
}

TEST_F(HttpClientTest, ARedirectNotFollowedIsTheAnswerWithItsTarget) {
    HttpRequest request = get("/redirect");
    request.followRedirects = false;
    HttpResponse response = exchange(request);
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.redirectUrl, url("/hello"));
    EXPECT_FALSE(response.succeeded());
    EXPECT_TRUE(exchange(get("/redirect")).redirectUrl.empty());
}

TEST_F(HttpClientTest, LoggedTextIsCutWithItsLength) {
    EXPECT_EQ(eng::loggableText("short"), "short");
    const std::string big(2'000'000, 'x');
    EXPECT_EQ(eng::loggableText(big), std::string(eng::kLoggedTextBytes, 'x') + "... (2000000 bytes)");
    // Not inside a character: "é" is two bytes, the cut falls between them.
    const std::string accents = std::string(eng::kLoggedTextBytes - 1, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(eng::loggableText(accents),
              std::string(eng::kLoggedTextBytes - 1, 'a') + "... (" + std::to_string(accents.size()) + " bytes)");
}

TEST_F(HttpClientTest, FailuresArriveAsResponsesWithErrorText) {
    HttpClient::Limits limits;
    limits.connectTimeout = 2000ms;
    limits.totalTimeout = 300ms;
    limits.maxBodyBytes = 1000;
    HttpClient::instance().setLimits(limits);

    HttpRequest closed;
    closed.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    HttpRequest badHeader = get("/hello");
    badHeader.headers = {{"X-Injected", "a\r\nHost: elsewhere"}};
    HttpRequest otherScheme = get("/hello");
    otherScheme.url = "file:///etc/passwd";
    HttpRequest notUrl = get("/hello");
    notUrl.url = "::";
    struct Case {
        const char* what;
        HttpRequest request;
        const char* error;
    };
    const Case cases[] = {
        {"closed port", closed, "onnect"},
        {"stall past the total time-out", get("/stall"), "timed out"},
        {"body over the cap, announced", get("/big"), "larger than 1000 bytes"},
        {"body over the cap, chunked", get("/big-chunked"), "larger than 1000 bytes"},
        {"header with a line break", badHeader, "invalid header"},
        {"scheme other than http", otherScheme, ""},
        {"not a URL", notUrl, "malformed address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpResponse response = exchange(c.request);
        EXPECT_FALSE(response.succeeded());
        EXPECT_FALSE(response.error.empty());
        EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    }
}

TEST_F(HttpClientTest, AStalledRequestDoesNotHoldUpOthers) {
    HttpClient::Limits limits = HttpClient::instance().limits();
    limits.totalTimeout = 500ms;
    HttpClient::instance().setLimits(limits);
    std::vector<std::string> order;
    HttpRequest stalled = get("/stall", "stalled");
    stalled.callback = [&](const HttpResponse& r) { order.push_back(r.tag); };
    HttpRequest quick = get("/hello", "quick");
    quick.callback = [&](const HttpResponse& r) { order.push_back(r.tag); };
    HttpClient::instance().send(std::move(stalled));
    HttpClient::instance().send(std::move(quick));
    HttpClient::instance().waitIdle();
    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(order, (std::vector<std::string>{"quick", "stalled"}));
}

TEST_F(HttpClientTest, CredentialsNeverReachTheLog) {
    eng::log::Capture capture;
    HttpRequest ok = get("/auth?token=s3cret-query");
    ok.headers = {{"Authorization", kSecret}};
    EXPECT_EQ(exchange(ok).status, 200);
    HttpRequest failing;
    failing.url = "http://heartline:s3cret@127.0.0.1:" + std::to_string(closedPort()) + "/x?token=s3cret-query";
    failing.headers = {{"Authorization", kSecret}};
    EXPECT_FALSE(exchange(failing).succeeded());
    ASSERT_FALSE(capture.lines().empty());
    for (const std::string& line : capture.lines()) {
        EXPECT_EQ(line.find("aGVhcnRsaW5l"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

TEST_F(HttpClientTest, ShutdownAbandonsRunningTransfersAndTheClientStartsAgain) {
    HttpClient::Limits limits = HttpClient::instance().limits();
    limits.totalTimeout = 60000ms;
    HttpClient::instance().setLimits(limits);
    bool called = false;
    HttpRequest stalled = get("/stall");
    stalled.callback = [&](const HttpResponse&) { called = true; };
    HttpClient::instance().send(std::move(stalled));
    HttpClient::instance().shutdown();
    eng::MainThreadQueue::instance().drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(exchange(get("/hello")).body, "hello");
}

}  // namespace
