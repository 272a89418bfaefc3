// The stand-in promotion server's pages, read as the game's web views read
// them: each names as its first picture the one the server ships for it, and
// that picture is served and decodes within the web view's caps.
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

#include "engine/base/ref.h"
#include "engine/widgets/html_page.h"
#include "engine/widgets/web_view_picture.h"
#include "tests/support/promo_test_server.h"
#include "tools/promo_server.h"

namespace {

TEST(PromoPages, EachPageShowsThePictureItShips) {
    promo::PromoServer server(testPromoServerOptions());
    ASSERT_TRUE(server.start()) << server.error();
    httplib::Client client("127.0.0.1", server.port());

    struct Case {
        std::string path;
        const char* picture;
    } cases[] = {
        {std::string(promo::kMoreAppsPath), "more_apps.png"},
        {std::string(promo::kIconStripPath), "icon_strip.png"},
        {std::string(promo::kInlinePath), "inline_row.png"},
        {std::string(promo::kInlinePath) + "?s=f", "inline_row.png"},
        {std::string(promo::kNativePath), "native_tile.png"},
        {std::string(promo::kNativePath) + "?s=f", "native_tile.png"},
        {std::string(promo::kSiblingPath), "velmorandi-hd.png"},
    };
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto pageAnswer = client.Get(c.path);
        ASSERT_TRUE(pageAnswer);
        ASSERT_EQ(pageAnswer->status, 200);
        eng::HtmlPage page = eng::readHtmlPage(pageAnswer->body, origin + c.path);
        EXPECT_FALSE(page.title.empty());
        EXPECT_FALSE(page.firstLink.empty());
        ASSERT_EQ(page.firstPicture, origin + std::string(promo::kPicturePrefix) + c.picture);
        auto pictureAnswer = client.Get(page.firstPicture.substr(origin.size()));
        ASSERT_TRUE(pictureAnswer);
        ASSERT_EQ(pictureAnswer->status, 200);
        std::string problem;
        EXPECT_TRUE(eng::decodeWebPicture(pictureAnswer->body, problem)) << problem;
    }
    eng::AutoreleasePool::instance().clear();
    server.stop();
}

}  // namespace
