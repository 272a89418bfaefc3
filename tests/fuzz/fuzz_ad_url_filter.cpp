// The ad web views' address filter against libcurl's own URL parser, which
// the HTTP client fetches by: for any bytes, an address the filter reads has
// the host and port libcurl reads (lower case, without a trailing dot), the
// address libcurl writes back reads the same again, and an address the
// filter keeps inside a slot is one libcurl fetches from an ad domain.
#include "ads/ad_url_filter.h"
#include "engine/services/curl_library.h"
#include "engine/services/web_address.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kPromotion = "promo.example";
constexpr std::string_view kImobile = "i-mobile.co.jp";

struct CurlReading {
    std::string host;
    int port = 0;
};

// The host and port straight from curl_url, with the HTTP client's flags.
std::optional<CurlReading> curlReading(const std::string& url) {
    const eng::CurlLibrary* curl = eng::curlLibrary();
    if (!curl) std::abort();
    CURLU* handle = curl->url();
    std::optional<CurlReading> reading;
    char* host = nullptr;
    char* port = nullptr;
    if (curl->url_set(handle, CURLUPART_URL, url.c_str(), eng::kWebAddressFlags) == CURLUE_OK &&
        curl->url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl->url_get(handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        reading = CurlReading{host, std::atoi(port)};
        std::transform(reading->host.begin(), reading->host.end(), reading->host.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (!reading->host.empty() && reading->host.back() == '.') reading->host.pop_back();
    }
    curl->free(host);
    curl->free(port);
    curl->url_cleanup(handle);
    return reading;
}

bool onDomain(const std::string& host, std::string_view domain) {
    return host == domain ||
           (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // libcurl reads up to a NUL; the filter refuses an address holding one.
    const bool hasNul = text.find('\0') != std::string::npos;
    auto filtered = ads::parseWebUrl(text);
    if (hasNul) {
        if (filtered || ads::isAdSlotUrl(text, kPromotion, kImobile)) std::abort();
        return 0;
    }
    auto curl = curlReading(text);
    if (filtered) {
        if (!curl || curl->host != filtered->host || curl->port != filtered->port) std::abort();
        auto again = eng::parseWebAddress(filtered->url);
        if (!again || again->host != filtered->host || again->port != filtered->port) std::abort();
    }
    if (ads::isAdSlotUrl(text, kPromotion, kImobile)) {
        if (!curl || !(onDomain(curl->host, kPromotion) || onDomain(curl->host, kImobile))) std::abort();
    }
    if (ads::isIconStripUrl(text, "promo.example:8080")) {
        if (!curl || curl->host != kPromotion || curl->port != 8080) std::abort();
    }
    return 0;
}
