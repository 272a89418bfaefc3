// Which addresses an ad web view keeps inside itself. Decided on the address
// as libcurl reads it (eng::parseWebAddress), the reading the web view's
// fetch then uses, never on a substring or a parser of its own: so
// "https://evil.example/?x=promo.host" or "http://promo.host\@evil.example/"
// leave the game like any other outside link.
//
//   if (ads::isAdSlotUrl(url, cfg.promotionAdDomain, cfg.imobileAdDomain)) return true;  // load inside
//   if (ads::isIconStripUrl(url, cfg.promotionHost)) return true;
#pragma once

#include <optional>
#include <string_view>

#include "engine/services/web_address.h"

namespace ads {

// http and https addresses naming a plain host name (letters, digits, '-',
// '.', '_') and no credentials; nothing for anything else or a malformed one.
std::optional<eng::WebAddress> parseWebUrl(std::string_view url);

// http or https on one of the two domains or a subdomain of one.
bool isAdSlotUrl(std::string_view url, std::string_view promotionDomain, std::string_view imobileDomain);

// http on the promotion host ("host" or "host:port") with a path under "/ad".
bool isIconStripUrl(std::string_view url, std::string_view promotionHost);

}  // namespace ads
