// libcurl's reading of a web address; see web_address.h.
#include "engine/services/web_address.h"

#include "engine/services/curl_library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace eng {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct UrlHandle {
    const CurlLibrary& curl;
    CURLU* handle;
    ~UrlHandle() { curl.url_cleanup(handle); }

    // The part as libcurl gives it; nullopt when the address has none.
    std::optional<std::string> part(CURLUPart which, unsigned flags = 0) const {
        char* text = nullptr;
        if (curl.url_get(handle, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string value(text);
        curl.free(text);
        return value;
    }

    bool set(std::string_view url) const {
        // libcurl reads up to the first NUL: one inside the text would hide the rest from the check.
        if (url.find('\0') != std::string_view::npos) return false;
        return curl.url_set(handle, CURLUPART_URL, std::string(url).c_str(), kWebAddressFlags) == CURLUE_OK;
    }
};

std::optional<WebAddress> read(const UrlHandle& url) {
    WebAddress address;
    auto scheme = url.part(CURLUPART_SCHEME);
    auto host = url.part(CURLUPART_HOST);
    auto port = url.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    auto path = url.part(CURLUPART_PATH);
    auto whole = url.part(CURLUPART_URL);
    if (!scheme || !host || !port || !whole) return std::nullopt;
    address.scheme = lower(*scheme);
    if (address.scheme != "http" && address.scheme != "https") return std::nullopt;
    address.host = lower(*host);
    if (!address.host.empty() && address.host.back() == '.') address.host.pop_back();
    if (address.host.empty()) return std::nullopt;
    address.port = std::atoi(port->c_str());
    address.path = path && !path->empty() ? *path : "/";
    address.url = *whole;
    address.credentials = url.part(CURLUPART_USER) || url.part(CURLUPART_PASSWORD) || url.part(CURLUPART_OPTIONS);
    return address;
}

// libcurl reads a numeric host written in short ("9.3") as the address it
// stands for (9.0.0.3), but not once its dots are percent-encoded: such a host
// would read differently to whoever parses the address libcurl writes back,
// so an address is only taken when that reading is the same.
std::optional<WebAddress> settled(const CurlLibrary& curl, std::optional<WebAddress> address) {
    if (!address) return std::nullopt;
    UrlHandle again{curl, curl.url()};
    if (!again.handle || !again.set(address->url)) return std::nullopt;
    auto reread = read(again);
    if (!reread || reread->host != address->host || reread->port != address->port) return std::nullopt;
    return address;
}

}  // namespace

std::optional<WebAddress> parseWebAddress(std::string_view url) {
    const CurlLibrary* curl = curlLibrary();
    if (!curl) return std::nullopt;
    UrlHandle handle{*curl, curl->url()};
    if (!handle.handle || !handle.set(url)) return std::nullopt;
    return settled(*curl, read(handle));
}

std::optional<WebAddress> resolveWebAddress(std::string_view base, std::string_view target) {
    const CurlLibrary* curl = curlLibrary();
    if (!curl) return std::nullopt;
    UrlHandle handle{*curl, curl->url()};
    // Setting a relative address on a handle that holds one resolves it against that one.
    if (!handle.handle || !handle.set(base) || !handle.set(target)) return std::nullopt;
    return settled(*curl, read(handle));
}

}  // namespace eng
