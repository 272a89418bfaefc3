// Title and first link of a page: see html_page.h.
#include "engine/widgets/html_page.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace eng {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

size_t findNoCase(std::string_view text, std::string_view what, size_t from) {
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                          what.begin(), what.end(), [](char a, char b) { return lower(a) == lower(b); });
    return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

std::string collapseBlanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The few character references pages put in titles and links.
std::string decodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto known = std::find_if(std::begin(kEntities), std::end(kEntities),
                                  [&](const auto& e) { return text.substr(i).starts_with(e.first); });
        if (known != std::end(kEntities)) {
            out += known->second;
            i += known->first.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string titleOf(std::string_view html) {
    size_t open = findNoCase(html, "<title", 0);
    if (open == std::string_view::npos) return {};
    size_t start = html.find('>', open);
    if (start == std::string_view::npos) return {};
    size_t end = findNoCase(html, "</title", start);
    return decodeEntities(
        collapseBlanks(html.substr(start + 1, end == std::string_view::npos ? end : end - start - 1)));
}

// The href value of the first <a ...> that has one.
std::string firstHref(std::string_view html) {
    for (size_t at = findNoCase(html, "<a", 0); at != std::string_view::npos; at = findNoCase(html, "<a", at + 2)) {
        if (at + 2 >= html.size() || !std::isspace(static_cast<unsigned char>(html[at + 2]))) continue;
        size_t close = html.find('>', at);
        std::string_view tag = html.substr(at, close == std::string_view::npos ? close : close - at);
        size_t href = findNoCase(tag, "href", 0);
        if (href == std::string_view::npos) continue;
        size_t eq = tag.find_first_not_of(" \t\r\n", href + 4);
        if (eq == std::string_view::npos || tag[eq] != '=') continue;
        size_t value = tag.find_first_not_of(" \t\r\n", eq + 1);
        if (value == std::string_view::npos) continue;
        char quote = tag[value];
        if (quote == '"' || quote == '\'') {
            size_t end = tag.find(quote, value + 1);
            return std::string(tag.substr(value + 1, end == std::string_view::npos ? end : end - value - 1));
        }
        size_t end = tag.find_first_of(" \t\r\n", value);
        return std::string(tag.substr(value, end == std::string_view::npos ? end : end - value));
    }
    return {};
}

}  // namespace

std::string resolveUrl(std::string_view link, std::string_view pageUrl) {
    if (link.empty()) return {};
    if (link.find("://") != std::string_view::npos || link.starts_with("mailto:")) return std::string(link);
    size_t scheme = pageUrl.find("://");
    if (scheme == std::string_view::npos) return std::string(link);
    size_t pathStart = pageUrl.find('/', scheme + 3);
    std::string_view origin = pageUrl.substr(0, pathStart);
    if (link.starts_with("//")) return std::string(pageUrl.substr(0, scheme + 1)) + std::string(link);
    if (link.front() == '/') return std::string(origin) + std::string(link);
    std::string_view path = pathStart == std::string_view::npos ? std::string_view("/") : pageUrl.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return std::string(origin) + std::string(path.substr(0, path.rfind('/') + 1)) + std::string(link);
}

HtmlPage readHtmlPage(std::string_view html, std::string_view pageUrl) {
    return {titleOf(html), resolveUrl(decodeEntities(firstHref(html)), pageUrl)};
}

}  // namespace eng
