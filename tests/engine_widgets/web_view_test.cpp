// The web view stand-in against a local HTTP server: the order of the
// navigation callbacks for a load, a refused link, an allowed link and a
// failure, the page's title, first link and first picture (scaled into the
// view, or left out when it is bad), and recorded scripts. Then the page
// reader on hostile markup, and the picture header reader.
#include "widget_fixture.h"

#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "engine/widgets/html_page.h"
#include "engine/widgets/web_view.h"
#include "engine/widgets/web_view_picture.h"

#include "tests/support/closed_port.h"

#include <SDL_image.h>
#include <httplib.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

using namespace std::chrono_literals;

using test_support::closedPort;

// Runs one local HTTP server on its own thread for the whole suite and gives each test a new web
// view whose callbacks append to calls. A load asks its start callback at once, the HTTP client
// fetches the answer, and a later frame delivers it. The settle() helper waits for the client and
// then runs that frame, so a redirect or a page's picture needs one more. Tests hand pages and
// pictures to the server through the made map, shared with the server's threads under madeMutex.
// The tests after this fixture's call the page and picture readers directly, without a server.
class WebViewTest : public WidgetTest {
protected:
    static void SetUpTestSuite() {
        server = new httplib::Server;
        // The upper-case tag, the padded title, the &amp; in title and link, and the second link
        // are what the title and first-link checks rely on.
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
        // The target comes from the query, so a test chooses where it is sent.
        server->Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"), 302);
        });
        // Redirects to itself for ever: it ends when the view gives up, not the server.
        server->Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 307); });
        // What a test puts there: pages and pictures made for the test.
        server->Get("/made/(.+)", [](const httplib::Request& req, httplib::Response& res) {
            // This runs on a server thread while the test thread may be filling the map. The lock
            // is held until the response has its own copy of the body.
            std::lock_guard lock(madeMutex);
            auto it = made.find(req.matches[1]);
            if (it == made.end()) {
                res.status = 404;
                return;
            }
            // Pages and pictures go out under the same neutral type, so the view has to manage
            // without a useful Content-Type.
            res.set_content(it->second, "application/octet-stream");
        });
        // Binding comes before the thread starts, because url() needs the port as soon as the
        // first test runs.
        port = server->bind_to_any_port("127.0.0.1");
        thread = new std::thread([] { server->listen_after_bind(); });
        HttpClient::Limits limits;
        // These limits bound how long a stuck request can hold up a test inside waitIdle().
        limits.connectTimeout = 2000ms;
        limits.totalTimeout = 5000ms;
        HttpClient::instance().setLimits(limits);
    }
    static void TearDownTestSuite() {
        // The order matters: the client stops first so that it has no request open to a stopping
        // server, stop() lets the listening thread return, join() waits for that, and the server
        // is deleted once no thread uses it.
        HttpClient::instance().shutdown();
        server->stop();
        thread->join();
        delete thread;
        delete server;
    }

    void SetUp() override {
        WidgetTest::SetUp();
        {
            std::lock_guard lock(madeMutex);
            // The map outlives a single test, so it is emptied here. Otherwise a picture meant to
            // be absent could be served from an earlier test.
            made.clear();
        }
        view = WebView::create();
        view->setContentSize({600, 100});
        view->setPosition(320, 480);
        view->setOnShouldStartLoading([this](WebView* v, const std::string& url) {
            EXPECT_EQ(v, view);
            calls.push_back("start " + url);
            // The flag is read at the time of the call, so a test can change the answer between
            // two loads of the same view.
            return allow;
        });
        view->setOnDidFinishLoading([this](WebView*, const std::string& url) { calls.push_back("finish " + url); });
        view->setOnDidFailLoading([this](WebView*, const std::string& url) { calls.push_back("fail " + url); });
        scene_->addChild(view);
    }

    // Lets the answer arrive and the frame deliver it.
    static void settle() {
        // Covers one round trip: the client finishes what is queued, then a frame hands the result
        // to the view. Whatever that frame starts, such as the page's picture, is not waited for.
        HttpClient::instance().waitIdle();
        frames(1);
    }
    static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static void serve(const std::string& name, std::string body) {
        std::lock_guard lock(madeMutex);
        made[name] = std::move(body);
    }
    // The bytes of a one-colour picture of that size, as PNG or JPEG.
    std::string pictureBytes(int w, int h, bool jpeg = false) {
        std::string name = jpeg ? "made.jpg" : "made.png";
        if (jpeg) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 120, 200, 255));
            IMG_SaveJPG(s, (dir_ / name).string().c_str(), 90);
            SDL_FreeSurface(s);
        } else {
            // Either branch writes a file that is then read back. The file names are reused, so a
            // later call overwrites the file, while strings returned earlier keep their bytes.
            picture(name, w, h);
        }
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A page with that title whose first picture is /made/<picture>.
    void servePage(const std::string& name, const std::string& title, const std::string& picture) {
        // The picture name is relative, so from /made/row the name row.img becomes /made/row.img.
        // The picture sits inside the link, and an empty title gives a page without a title band.
        serve(name,
              "<html><title>" + title + "</title><a href=\"/ad/next.html\"><img src=\"" + picture + "\"></a></html>");
    }
    // The page, then its picture, arrived.
    void loadAndSettle(const std::string& path) {
        // The first settle() brings the page, whose frame asks for the picture, and the second
        // brings the picture.
        view->loadURL(url(path));
        settle();
        settle();
    }

    static inline std::mutex madeMutex;
    static inline std::map<std::string, std::string> made;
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
    // Checked before any frame: the question is asked inside loadURL(), while the finish has to
    // wait for a later frame.
    EXPECT_EQ(calls, std::vector<std::string>{"start " + url("/ad/index.html")});
    EXPECT_TRUE(view->isLoading());
    settle();
    EXPECT_EQ(calls.back(), "finish " + url("/ad/index.html"));
    // The title is trimmed and its entity decoded. The link is resolved against the page's
    // directory, and its &amp; becomes a plain & in the address.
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
    // A refused link leaves one start and nothing after it, and the page already shown stays.
    EXPECT_EQ(calls, std::vector<std::string>{"start " + url("/ad/next.html?id=1&l=zh")});
    EXPECT_EQ(view->getTitle(), "Sister & app");
    allow = true;
    tap({320, 480});
    settle();
    // calls was not cleared in between, so its first entry is still the refused tap.
    EXPECT_EQ(calls, (std::vector<std::string>{"start " + url("/ad/next.html?id=1&l=zh"),
                                               "start " + url("/ad/next.html?id=1&l=zh"),
                                               "finish " + url("/ad/next.html?id=1&l=zh")}));
    EXPECT_EQ(view->getTitle(), "Next");
}

TEST_F(WebViewTest, ADragThatEndsOnThePanelIsNoTap) {
    view->loadURL(url("/ad/index.html"));
    settle();
    calls.clear();
    // Out past the tap threshold and back: a drag, whatever the distance at the end.
    press({320, 480});
    // 20 units out, then back to 1 unit from the start. Comparing just the two ends would take
    // this for a tap, so the view has to remember that the finger left the threshold.
    moveTo({340, 480});
    moveTo({320, 481});
    release({320, 481});
    settle();
    EXPECT_TRUE(calls.empty());
    // A finger that stays inside the threshold taps.
    press({320, 480});
    // About 6.4 units from the press, which is still inside the threshold.
    moveTo({325, 484});
    release({325, 484});
    settle();
    EXPECT_EQ(calls.front(), "start " + url("/ad/next.html?id=1&l=zh"));
}

TEST_F(WebViewTest, EveryRedirectIsANavigationAskedFor) {
    log::Capture quiet;
    view->setOnShouldStartLoading([this](WebView*, const std::string& to) {
        calls.push_back("start " + to);
        // The rule goes by the text of the address, so the same server reached as localhost counts
        // as foreign further down.
        return to.starts_with("http://127.0.0.1:");
    });
    // To an allowed page: asked, then loaded.
    const std::string inside = url("/redirect?to=/ad/next.html");
    view->loadURL(inside);
    settle();
    settle();
    // The finish names the page the redirect led to, not the address first asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"start " + inside, "start " + url("/ad/next.html"),
                                               "finish " + url("/ad/next.html")}));
    EXPECT_EQ(view->getTitle(), "Next");
    // To a refused one: nothing of it is fetched or shown.
    calls.clear();
    // This page exists and would load, so the refusal alone keeps it out. Had it been shown, the
    // title would have become "Sister & app".
    const std::string foreign = "http://localhost:" + std::to_string(port) + "/ad/index.html";
    const std::string outside = url("/redirect?to=" + foreign);
    view->loadURL(outside);
    settle();
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"start " + outside, "start " + foreign}));
    EXPECT_EQ(view->getTitle(), "Next");
    EXPECT_FALSE(view->isLoading());
    // A loop fails after five redirects.
    calls.clear();
    view->loadURL(url("/loop"));
    for (int i = 0; i < 8; ++i) settle();
    // One start for the load, five for the redirects followed and one failure make 7. Eight rounds
    // leave room for the six requests this takes.
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.back(), "fail " + url("/loop"));
}

TEST_F(WebViewTest, FailuresCallDidFail) {
    log::Capture quiet;
    // An answer with an error status is a failure too, just like the connection that cannot be
    // made below.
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
    // A refusal is neither a finish nor a failure, so no callback follows the question.
    EXPECT_EQ(calls, std::vector<std::string>{"start " + url("/ad/index.html")});
}

TEST_F(WebViewTest, StringPagesScriptsAndReload) {
    view->loadHTMLString("<title>Local</title><a href='b.html'>b</a>", "http://example.test/a/");
    EXPECT_EQ(calls, std::vector<std::string>{"start http://example.test/a/"});
    // No request is involved, so a single frame without settle() is enough. The base address
    // stands in for the page's own, both in the callbacks and for its links.
    frames(1);
    EXPECT_EQ(calls.back(), "finish http://example.test/a/");
    EXPECT_EQ(view->getFirstLink(), "http://example.test/a/b.html");
    view->evaluateJS("document.body.style.zoom = 2;");
    view->evaluateJS("block();");
    EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string>{"document.body.style.zoom = 2;", "block();"}));
    view->reload();
    frames(1);
    // Two calls from the first load and two from the reload. The scripts add none, and the title
    // shows that the reload uses the string kept from before and does not fetch the base address.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(view->getTitle(), "Local");
}

TEST_F(WebViewTest, AViewGoneBeforeTheAnswerHearsNothing) {
    view->loadURL(url("/ad/index.html"));
    // The request is still under way here. The scene's hold ends with this call and the pool's
    // with the clear below, so the answer arrives with no view to receive it and calls keeps its
    // single start.
    view->removeFromParent();
    view = nullptr;
    AutoreleasePool::instance().clear();  // the view is gone now
    settle();
    frames(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(WebViewTest, ThePicturesShapeIsKeptInsideThePanelUnderTheTitle) {
    struct Case {
        const char* name;
        Size view;
        int w, h;
        bool jpeg;
        bool titled;
        // In the view's own units from its lower left corner. For "row" the height limits: 60 /
        // 100 = 0.6 gives 120 x 60, centred at x (600 - 120) / 2 = 240. For "tile" the width does:
        // 132 / 264 = 0.5 gives 33 high, at y (140 - 33) / 2 = 53.5. For "page" 820 / 430 x 320
        // gives 610.23 wide.
        Rect want;
    } cases[] = {
        // 600 x 100 less a title band of 32 and an inset of 4: 592 x 60 for the picture.
        {"row", {600, 100}, 200, 100, false, true, Rect(240, 4, 120, 60)},
        // Wider than tall: the width limits it.
        {"tile", {140, 140}, 264, 66, true, false, Rect(4, 53.5f, 132, 33)},
        // Taller: 632 x 820 under the title; the height limits it.
        {"page", {640, 860}, 320, 430, false, true, Rect(14.8837f, 4, 610.2326f, 820)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setContentSize(c.view);
        serve(std::string(c.name) + ".img", pictureBytes(c.w, c.h, c.jpeg));
        servePage(c.name, c.titled ? c.name : "", std::string(c.name) + ".img");
        loadAndSettle("/made/" + std::string(c.name));
        EXPECT_EQ(view->getPictureUrl(), url("/made/" + std::string(c.name) + ".img"));
        Rect r = view->getPictureRect();
        EXPECT_NEAR(r.origin.x, c.want.origin.x, 0.01f);
        EXPECT_NEAR(r.origin.y, c.want.origin.y, 0.01f);
        EXPECT_NEAR(r.size.width, c.want.size.width, 0.01f);
        EXPECT_NEAR(r.size.height, c.want.size.height, 0.01f);
        EXPECT_NEAR(r.size.width / r.size.height, static_cast<float>(c.w) / static_cast<float>(c.h), 0.01f);
    }
    // The picture is under the page's link: a tap on it follows the link.
    calls.clear();
    // The view is still 640 x 860 from the last case and centred on (320, 480), so taking off half
    // its size gives its corner (0, 50). Adding the picture's origin and 10 each way lands just
    // inside the picture, near (24.9, 64).
    tap(Vec2(320, 480) - Vec2(320, 430) + view->getPictureRect().origin + Vec2(10, 10));
    EXPECT_EQ(calls.front(), "start " + url("/ad/next.html"));
}

TEST_F(WebViewTest, ABadPictureLeavesThePanelWithItsTitle) {
    std::string png = pictureBytes(10, 10);
    // A PNG keeps its width at byte 16 and its height at byte 20, four bytes each with the high
    // byte first. Both become 0x1388 = 5000, and the message expected below shows that the size is
    // judged before any decoding.
    std::string huge = png.substr(0, 16) + std::string("\x00\x00\x13\x88\x00\x00\x13\x88", 8) + png.substr(24);
    // The first 33 bytes are the signature and the whole header chunk, so the size still reads
    // well and the failure comes from the decoder.
    std::string corrupt = png.substr(0, 33) + std::string(64, '\x5a');
    struct Case {
        const char* name;
        std::string body;  // empty: the picture is not on the server
        const char* logged;
    } cases[] = {
        {"missing", "", "status 404"},
        {"html", "<html>not a picture</html>", "not a PNG or JPEG picture"},
        {"huge", huge, "5000 x 5000 pixels is over the cap"},
        {"corrupt", corrupt, "cannot be decoded"},
        {"heavy", png + std::string(kMaxWebPictureBytes, '\0'), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty body nothing is stored, and the server answers 404 for the picture.
        if (!c.body.empty()) serve(std::string(c.name) + ".img", c.body);
        servePage(c.name, "Still here", std::string(c.name) + ".img");
        // A new capture for each case, so a message from an earlier one cannot satisfy the check
        // below.
        log::Capture log;
        loadAndSettle("/made/" + std::string(c.name));
        // The page counts as finished even though its picture failed. The address of the picture
        // is kept, and a width of 0 says that none is shown.
        EXPECT_EQ(calls.back(), "finish " + url("/made/" + std::string(c.name)));
        EXPECT_EQ(view->getTitle(), "Still here");
        EXPECT_FALSE(view->getPictureUrl().empty());
        EXPECT_EQ(view->getPictureRect().size.width, 0);
        EXPECT_TRUE(log.contains("WebView: picture " + url("/made/" + std::string(c.name) + ".img") +
                                 " not shown: " + c.logged));
    }
}

TEST_F(WebViewTest, APictureOfAnEarlierPageIsDropped) {
    serve("old.img", pictureBytes(20, 20));
    servePage("old", "Old", "old.img");
    serve("new", "<title>New</title>");
    view->loadURL(url("/made/old"));
    // One settle() only: the old page is in and its picture has been asked for but not delivered,
    // which is the moment the next load has to cut across.
    settle();
    view->loadURL(url("/made/new"));  // before the old page's picture is in
    settle();
    settle();
    EXPECT_EQ(view->getTitle(), "New");
    // The late picture belongs to a page no longer shown, so neither its address nor its shape may
    // reach the new one.
    EXPECT_EQ(view->getPictureUrl(), "");
    EXPECT_EQ(view->getPictureRect().size.width, 0);
    // A page with a picture, then one without: the old picture goes.
    loadAndSettle("/made/old");
    EXPECT_GT(view->getPictureRect().size.width, 0);
    loadAndSettle("/made/new");
    EXPECT_EQ(view->getPictureRect().size.width, 0);
}

TEST_F(WebViewTest, PicturesOfTheSameBytesAreOneTextureWhileOneIsShown) {
    // One row of pixels more makes the second picture's bytes differ from the first's.
    const std::string row = pictureBytes(64, 8), other = pictureBytes(64, 9);
    std::string problem;
    RefPtr<Texture> first(decodeWebPicture(row, problem));
    ASSERT_TRUE(first) << problem;
    RefPtr<Texture> again(decodeWebPicture(row, problem));
    RefPtr<Texture> different(decodeWebPicture(other, problem));
    EXPECT_EQ(again.get(), first.get());
    ASSERT_TRUE(different) << problem;
    EXPECT_NE(different.get(), first.get());
    EXPECT_EQ(different->getPixelsHigh(), 9);
    // Once nobody shows it, the same bytes are decoded afresh.
    const uint64_t firstSerial = first->serial();
    first = nullptr;
    again = nullptr;
    // The pool may still hold the textures after both references are dropped, so it has to be
    // emptied before they can go.
    AutoreleasePool::instance().clear();
    RefPtr<Texture> later(decodeWebPicture(row, problem));
    ASSERT_TRUE(later) << problem;
    EXPECT_NE(later->serial(), firstSerial);
    // Bytes cut short are other bytes, whatever they start with.
    EXPECT_NE(decodeWebPicture(row.substr(0, row.size() - 12), problem), later.get());
}

TEST(HtmlPage, ReadsTheFirstOfEachFromHostileMarkup) {
    struct Case {
        const char* html;
        const char* title;
        const char* link;
        // An empty string means none was found. Tags inside comments, scripts and styles do not
        // count, nor do look-alikes such as imgx, a space after the bracket, data-src or an empty
        // src. A tag cut off before its end is dropped, while an unclosed title runs to the end of
        // the text.
        const char* picture;
    } cases[] = {
        {"<title>T</title><a href=a.html><img src=p.png>", "T", "http://h/d/a.html", "http://h/d/p.png"},
        {"<IMG SRCSET='x 2x' data-src=d.png SRC = 'q.png' ><img src=r.png>", "", "", "http://h/d/q.png"},
        {"<!-- <title>no</title><a href=c><img src=c> --><img src=b.png>", "", "", "http://h/d/b.png"},
        {"<script>s = \"<img src='s.png'><a href=s>\";</script><img src=\"/r.png\">", "", "", "http://h/r.png"},
        {"<style>a{}<img src=s.png></style><img alt=\"a>b\" src=\"&amp;q.png\">", "", "", "http://h/d/&q.png"},
        {"1 < 2 <a href=x>x</a> <'<img src=z.png>", "", "http://h/d/x", "http://h/d/z.png"},
        {"<img src=\"cut.png", "", "", ""},
        {"<img src>< img src=a><imgx src=b><img src=''>", "", "", ""},
        {"<title>open to the end", "open to the end", "", ""},
        {"<a href=\"javascript:x\"><img src=\"data:image/png;base64,AAA\">", "", "javascript:x",
         "data:image/png;base64,AAA"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // The page lies in /d/, so a.html becomes /d/a.html, while /r.png starts from the host.
        HtmlPage page = readHtmlPage(c.html, "http://h/d/index.html");
        EXPECT_EQ(page.title, c.title) << c.html;
        EXPECT_EQ(page.firstLink, c.link) << c.html;
        EXPECT_EQ(page.firstPicture, c.picture) << c.html;
    }
}

TEST(WebPicture, SizeFromTheHeaderOnly) {
    // The length is given because the bytes contain zeros, which would end the string early. 24
    // bytes reach exactly to the end of the height: 0x280 = 640 and 0x74 = 116.
    const std::string png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x02\x80\x00\x00\x00\x74", 24);
    // SOI, an APP0 segment of 4 bytes, then a baseline frame header of 300 x 200.
    const std::string jpeg(
        "\xff\xd8\xff\xe0\x00\x04"
        "ab\xff\xff\xc0\x00\x11\x08\x00\xc8\x01\x2c",
        18);
    auto size = readPictureSize(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 116);
    size = readPictureSize(jpeg);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 300);
    EXPECT_EQ(size->height, 200);
    // Nothing at all, the start marker alone, a cut right after the padding, and one byte short of
    // the full width.
    for (size_t cut : {0u, 2u, 10u, 17u}) EXPECT_FALSE(readPictureSize(jpeg.substr(0, cut))) << "jpeg cut at " << cut;
    // The signature alone, a header without its height, and one byte short.
    for (size_t cut : {8u, 20u, 23u}) EXPECT_FALSE(readPictureSize(png.substr(0, cut))) << "png cut at " << cut;
    EXPECT_FALSE(readPictureSize("GIF89a\x01\x00\x01\x00"));
    EXPECT_FALSE(readPictureSize(std::string("\xff\xd8\xff\xda\x00\x02", 6))) << "scan data before any frame";
}

TEST(HtmlPage, LinksResolveAgainstThePage) {
    struct Case {
        const char* link;
        const char* page;
        // A link with a scheme of its own passes unchanged, and one starting with // takes the
        // page's scheme. Others replace what follows the page's last slash, with its query left
        // out. The colon in a/b:c comes after a slash and so starts no scheme, and an empty link
        // stays empty.
        const char* want;
    } cases[] = {
        {"next.html", "http://h/ad/index.html?x=1", "http://h/ad/next.html"},
        {"/top", "http://h/ad/index.html", "http://h/top"},
        {"//cdn/x", "https://h/a", "https://cdn/x"},
        {"market://details?id=1", "http://h/a", "market://details?id=1"},
        {"javascript:void(0)", "http://h/a", "javascript:void(0)"},
        {"tel:+100", "http://h/a", "tel:+100"},
        {"a/b:c", "http://h/d/", "http://h/d/a/b:c"},
        {"x", "http://h", "http://h/x"},
        {"", "http://h/a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveUrl(c.link, c.page), c.want) << c.link << " on " << c.page;
    // An anchor without an href is passed over for the next one that has it.
    EXPECT_EQ(readHtmlPage("<a name=top><A HREF=go.html>", "http://h/").firstLink, "http://h/go.html");
    // The tag name has to match as a whole: abbr begins with an a but is no link.
    EXPECT_EQ(readHtmlPage("<abbr href='no'><title>t</title>", "http://h/").firstLink, "");
}
