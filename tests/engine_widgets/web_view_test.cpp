// The web view stand-in against a local HTTP server: the order of the
// navigation callbacks for a load, a refused link, an allowed link and a
// failure, the page's title and first link, and recorded scripts.
#include "widget_fixture.h"

#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "engine/widgets/html_page.h"
#include "engine/widgets/web_view.h"

#include "tests/support/closed_port.h"

#include <httplib.h>
#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

using namespace std::chrono_literals;

using test_support::closedPort;

class WebViewTest : public WidgetTest {
protected:
    static void SetUpTestSuite() {
        server = new httplib::Server;
        server->Get("/ad/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><TITLE> Sister &amp; app </TITLE></head>"
                "<body><a class=\"x\" href=\"next.html?id=1&amp;l=zh\">next</a><a href=\"/other\">o</a></body>",
                "text/html");
        });
        server->Get("/ad/next.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>Next</title>", "text/html");
        });
        server->Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        port = server->bind_to_any_port("127.0.0.1");
        thread = new std::thread([] { server->listen_after_bind(); });
        HttpClient::Limits limits;
        limits.connectTimeout = 2000ms;
        limits.totalTimeout = 5000ms;
        HttpClient::instance().setLimits(limits);
    }
    static void TearDownTestSuite() {
        HttpClient::instance().shutdown();
        server->stop();
        thread->join();
        delete thread;
        delete server;
    }

    void SetUp() override {
        WidgetTest::SetUp();
        view = WebView::create();
        view->setContentSize({600, 100});
        view->setPosition(320, 480);
        view->setOnShouldStartLoading([this](WebView* v, const std::string& url) {
            EXPECT_EQ(v, view);
            calls.push_back("start " + url);
            return allow;
        });
        view->setOnDidFinishLoading([this](WebView*, const std::string& url) { calls.push_back("finish " + url); });
        view->setOnDidFailLoading([this](WebView*, const std::string& url) { calls.push_back("fail " + url); });
        scene_->addChild(view);
    }

    // Lets the answer arrive and the frame deliver it.
    static void settle() {
        HttpClient::instance().waitIdle();
        frames(1);
    }
    static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static inline httplib::Server* server = nullptr;
    static inline std::thread* thread = nullptr;
    static inline int port = 0;
    WebView* view = nullptr;
    std::vector<std::string> calls;
    bool allow = true;
};

}  // namespace

TEST_F(WebViewTest, ALoadAsksFirstAndFinishesOnALaterFrame) {
    view->loadURL(url("/ad/index.html"));
    EXPECT_EQ(calls, std::vector<std::string>{"start " + url("/ad/index.html")});
    EXPECT_TRUE(view->isLoading());
    settle();
    EXPECT_EQ(calls.back(), "finish " + url("/ad/index.html"));
    EXPECT_EQ(view->getTitle(), "Sister & app");
    EXPECT_EQ(view->getFirstLink(), url("/ad/next.html?id=1&l=zh"));
    EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViewTest, ATapFollowsTheFirstLinkOnlyWhenAllowed) {
    view->loadURL(url("/ad/index.html"));
    settle();
    calls.clear();
    allow = false;
    tap({320, 480});
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"start " + url("/ad/next.html?id=1&l=zh")});
    EXPECT_EQ(view->getTitle(), "Sister & app");
    allow = true;
    tap({320, 480});
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"start " + url("/ad/next.html?id=1&l=zh"),
                                               "start " + url("/ad/next.html?id=1&l=zh"),
                                               "finish " + url("/ad/next.html?id=1&l=zh")}));
    EXPECT_EQ(view->getTitle(), "Next");
}

TEST_F(WebViewTest, FailuresCallDidFail) {
    log::Capture quiet;
    view->loadURL(url("/missing"));
    settle();
    EXPECT_EQ(calls.back(), "fail " + url("/missing"));
    std::string nowhere = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
    view->loadURL(nowhere);
    settle();
    EXPECT_EQ(calls.back(), "fail " + nowhere);
    // A refused load is not started at all.
    allow = false;
    calls.clear();
    view->loadURL(url("/ad/index.html"));
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"start " + url("/ad/index.html")});
}

TEST_F(WebViewTest, StringPagesScriptsAndReload) {
    view->loadHTMLString("<title>Local</title><a href='b.html'>b</a>", "http://example.test/a/");
    EXPECT_EQ(calls, std::vector<std::string>{"start http://example.test/a/"});
    frames(1);
    EXPECT_EQ(calls.back(), "finish http://example.test/a/");
    EXPECT_EQ(view->getFirstLink(), "http://example.test/a/b.html");
    view->evaluateJS("document.body.style.zoom = 2;");
    view->evaluateJS("block();");
    EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string>{"document.body.style.zoom = 2;", "block();"}));
    view->reload();
    frames(1);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(view->getTitle(), "Local");
}

TEST_F(WebViewTest, AViewGoneBeforeTheAnswerHearsNothing) {
    view->loadURL(url("/ad/index.html"));
    view->removeFromParent();
    view = nullptr;
    AutoreleasePool::instance().clear();  // the view is gone now
    settle();
    frames(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(HtmlPage, LinksResolveAgainstThePage) {
    struct Case {
        const char* link;
        const char* page;
        const char* want;
    } cases[] = {
        {"next.html", "http://h/ad/index.html?x=1", "http://h/ad/next.html"},
        {"/top", "http://h/ad/index.html", "http://h/top"},
        {"//cdn/x", "https://h/a", "https://cdn/x"},
        {"market://details?id=1", "http://h/a", "market://details?id=1"},
        {"x", "http://h", "http://h/x"},
        {"", "http://h/a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveUrl(c.link, c.page), c.want) << c.link << " on " << c.page;
    EXPECT_EQ(readHtmlPage("<a name=top><A HREF=go.html>", "http://h/").firstLink, "http://h/go.html");
    EXPECT_EQ(readHtmlPage("<abbr href='no'><title>t</title>", "http://h/").firstLink, "");
}
