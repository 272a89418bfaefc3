// Web addresses read by libcurl's own parser, the one the HTTP client hands
// every transfer to: whatever decides about an address (an ad slot's
// navigation filter) sees the host the client will connect to, however odd
// the address ("http://a\@b/" is host b to libcurl, host a to a browser).
//
//   auto address = eng::parseWebAddress("http://Promo.Example.:8080/ad/../x?q=1");
//   // scheme "http", host "promo.example", port 8080, path "/x"
//   auto next = eng::resolveWebAddress(page, location);  // a redirect or a relative link
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// How the HTTP client and parseWebAddress ask libcurl to read an address:
// absolute only, no guessed scheme, no spaces.
constexpr unsigned kWebAddressFlags = 0;

struct WebAddress {
    std::string url;           // as libcurl writes it back
    std::string scheme;        // lower case: "http" or "https"
    std::string host;          // lower case, without a trailing dot
    int port = 0;              // the scheme's default when absent
    std::string path;          // dot segments resolved, "/" when absent
    bool credentials = false;  // a user, password or login options before the host
};

// nullopt for anything but an absolute http or https address libcurl
// accepts (and when libcurl cannot be opened).
std::optional<WebAddress> parseWebAddress(std::string_view url);

// target (absolute, or relative to base) as a link or a Location header
// names it; nullopt as above.
std::optional<WebAddress> resolveWebAddress(std::string_view base, std::string_view target);

}  // namespace eng
