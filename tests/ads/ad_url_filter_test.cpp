// The ad web views' address rules against hostile addresses: substring
// tricks, credentials, other schemes, case, trailing dots, ports and paths.
#include <gtest/gtest.h>

#include "ads/ad_url_filter.h"

namespace {

struct UrlCase {
    const char* url;
    bool inSlot;
    bool inIconStrip;
};

class AdUrlFilter : public testing::TestWithParam<UrlCase> {};

TEST_P(AdUrlFilter, KeepsOnlyTheAdDomainsInside) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(ads::isAdSlotUrl(c.url, "promo.example", "i-mobile.co.jp"), c.inSlot) << c.url;
    EXPECT_EQ(ads::isIconStripUrl(c.url, "promo.example:8080"), c.inIconStrip) << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdUrlFilter,
    testing::Values(UrlCase{"http://promo.example:8080/ad/ios/x.php", true, true},
                    UrlCase{"https://promo.example/app/apps2.php?l=en", true, false},
                    UrlCase{"http://promo.example:8080/ad", true, true},
                    UrlCase{"http://promo.example:8080/adverts", true, false},
                    UrlCase{"http://promo.example:8080/app/x", true, false},
                    UrlCase{"http://promo.example:9090/ad/x", true, false},   // another port: another server
                    UrlCase{"http://promo.example/ad/x", true, false},        // port 80
                    UrlCase{"https://promo.example:8080/ad/x", true, false},  // the strip's own pages are plain http
                    UrlCase{"http://ads.promo.example/x", true, false},       // a subdomain
                    UrlCase{"http://sp.i-mobile.co.jp/click?x=1", true, false},
                    UrlCase{"HTTP://PROMO.EXAMPLE:8080/ad/x", true, true},
                    UrlCase{"http://promo.example.:8080/ad/x", true, true},  // trailing dot: the same host
                    UrlCase{"https://evil.example/?x=promo.example", false, false},
                    UrlCase{"https://evil.example/promo.example/ad", false, false},
                    UrlCase{"https://promo.example.evil.example/", false, false},
                    UrlCase{"https://evilpromo.example/", false, false},
                    UrlCase{"http://promo.example@evil.example/ad/x", false, false},
                    UrlCase{"http://promo.example:8080@evil.example/ad/x", false, false},
                    UrlCase{"http://evil.example\\@promo.example/ad/x", false, false},
                    UrlCase{"http://evil.example#@promo.example/ad/x", false, false},
                    UrlCase{"http://promo.example:8080/ad/../app/x", true, false},
                    UrlCase{"http://promo.example:8080/ad/%2e%2e/app", true, false},
                    UrlCase{"javascript://promo.example/%0aalert(1)", false, false},
                    UrlCase{"file://promo.example/etc/passwd", false, false},
                    UrlCase{"market://details?id=promo.example", false, false},
                    UrlCase{"ftp://promo.example/ad/x", false, false}, UrlCase{"promo.example/ad/x", false, false},
                    UrlCase{"http://", false, false}, UrlCase{"http://:8080/ad", false, false},
                    UrlCase{"http://promo.example:99999/ad", false, false},
                    // libcurl decodes the host: promo.example is where this is fetched from.
                    UrlCase{"http://promo%2eexample/ad", true, false},
                    // libcurl reads credentials up to the '@', a browser the host up to the
                    // backslash: neither is an ad.
                    UrlCase{"http://promo.example\\@evil.example/ad/x", false, false},
                    UrlCase{"http://promo.example:8080\\@evil.example/ad/x", false, false},
                    UrlCase{"http://evil.example/ad/x\\@promo.example", false, false},
                    UrlCase{"http://[::1]:8080/ad/x", false, false}, UrlCase{"", false, false}));

TEST(AdUrlFilterDomains, AnEmptyDomainMatchesNothing) {
    EXPECT_FALSE(ads::isAdSlotUrl("http://promo.example/", "", ""));
    EXPECT_FALSE(ads::isIconStripUrl("http://promo.example/ad", ""));
}

}  // namespace
