// The ad web views' address rules; see ad_url_filter.h.
#include "ads/ad_url_filter.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace ads {
namespace {

// Each byte is taken as unsigned char because std::tolower is undefined for negative values, which
// a plain char can hold above 0x7F.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isHostChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; }

// "host" or "host:port" as the configuration holds it.
std::optional<std::pair<std::string, int>> splitHostPort(std::string_view authority, int defaultPort) {
    int port = defaultPort;
    if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        std::string_view digits = authority.substr(colon + 1);
        // The five-digit cap bounds what std::stoi sees to 99999, so it cannot throw; "host:" with
        // nothing after the colon is refused here too.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        port = std::stoi(std::string(digits));
        if (port < 1 || port > 65535) return std::nullopt;
        authority = authority.substr(0, colon);
    }
    // "Promo.Host." becomes "promo.host", so case and one trailing dot make no difference to the
    // comparison in isIconStripUrl.
    std::string host = lower(authority);
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty() || host.front() == '.' || !std::all_of(host.begin(), host.end(), isHostChar)) return std::nullopt;
    return std::make_pair(host, port);
}

bool onDomain(const std::string& host, std::string_view domain) {
    std::string d = lower(domain);
    if (!d.empty() && d.back() == '.') d.pop_back();
    // Every string ends with the empty string, so without this an unset domain would match a host
    // that ends in a dot.
    if (d.empty()) return false;
    // The character before the suffix must be a dot. For "a.com", "x.a.com" has '.' at 7 - 5 - 1 =
    // 1 and matches, while "xa.com" has 'x' at 0 and does not.
    return host == d || (host.size() > d.size() && host.ends_with(d) && host[host.size() - d.size() - 1] == '.');
}

}  // namespace

std::optional<eng::WebAddress> parseWebUrl(std::string_view url) {
    auto parsed = eng::parseWebAddress(url);
    // Credentials in the address name no host of ours; such links are not ads.
    if (!parsed || parsed->credentials) return std::nullopt;
    if (parsed->host.front() == '.' || !std::all_of(parsed->host.begin(), parsed->host.end(), isHostChar))
        return std::nullopt;
    return parsed;
}

bool isAdSlotUrl(std::string_view url, std::string_view promotionDomain, std::string_view imobileDomain) {
    auto parsed = parseWebUrl(url);
    return parsed && (onDomain(parsed->host, promotionDomain) || onDomain(parsed->host, imobileDomain));
}

bool isIconStripUrl(std::string_view url, std::string_view promotionHost) {
    auto parsed = parseWebUrl(url);
    auto expected = splitHostPort(promotionHost, 80);
    if (!parsed || !expected || parsed->scheme != "http") return false;
    // Unlike isAdSlotUrl, subdomains do not count: host and port must both be equal.
    if (parsed->host != expected->first || parsed->port != expected->second) return false;
    // "/ad/../x" would leave the ad paths once the browser resolves it.
    const std::string path = lower(parsed->path);
    // The path is already lower case, so "%2E" is caught as well.
    if (path.find("..") != std::string::npos || path.find("%2e") != std::string::npos) return false;
    // The slash keeps "/adx" out.
    return path == "/ad" || path.starts_with("/ad/");
}

}  // namespace ads
