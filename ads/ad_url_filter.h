// Which addresses an ad web view keeps inside itself. Decided on the parsed
// address (scheme, host, port, path), never on a substring, so
// "https://evil.example/?x=promo.host" or "http://promo.host@evil.example/"
// leave the game like any other outside link.
//
//   if (ads::isAdSlotUrl(url, cfg.promotionAdDomain, cfg.imobileAdDomain)) return true;  // load inside
//   if (ads::isIconStripUrl(url, cfg.promotionHost)) return true;
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ads {

struct ParsedUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case, without a trailing dot
    int port = 0;        // the scheme's default when absent
    std::string path;    // "/" when absent
};

// http and https addresses only; nothing for anything else or a malformed one.
std::optional<ParsedUrl> parseWebUrl(std::string_view url);

// http or https on one of the two domains or a subdomain of one.
bool isAdSlotUrl(std::string_view url, std::string_view promotionDomain, std::string_view imobileDomain);

// http on the promotion host ("host" or "host:port") with a path under "/ad".
bool isIconStripUrl(std::string_view url, std::string_view promotionHost);

}  // namespace ads
