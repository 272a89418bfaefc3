// Title, first link and first picture of a page: see html_page.h.
#include "engine/widgets/html_page.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace eng {

namespace {

// Walks the page once from left to right and stops as soon as a title, a link and a picture have
// been found, or at the page's end. readHtmlPage() owns the position: it jumps over comments,
// scripts and styles, and hands every start tag to readTag(), which cuts it into a name and
// attributes. attribute() then picks one value, which is decoded and made absolute by
// resolveUrl(). The helpers in between pass views into the page's own bytes; only the finished
// strings are copies.
constexpr size_t npos = std::string_view::npos;

// The cast matters: std::tolower is undefined for negative values, which bytes above 127 are where
// char is signed.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

size_t findNoCase(std::string_view text, std::string_view what, size_t from) {
    // A start past the end is clamped, so the search finds nothing instead of running outside the
    // text.
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                          what.begin(), what.end(), [](char a, char b) { return lower(a) == lower(b); });
    return it == text.end() ? npos : static_cast<size_t>(it - text.begin());
}

// A blank is only remembered, and written just before the next visible character. So leading and
// trailing blanks vanish and inner runs become one space: "  Big \n Sale " gives "Big Sale".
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
    // What has been written is not read again, so each reference is decoded once: "&amp;lt;"
    // becomes "&lt;", not "<". An unknown reference is copied as it stands.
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

// One start tag, from its '<': its name, and where its attributes and the tag end.
struct Tag {
    // Both views point into the page and are valid only as long as its bytes are.
    std::string_view name;
    std::string_view attributes;
    size_t end = npos;  // just past the '>', or npos when the page ends inside the tag
};

// Expects open to be the offset of a '<' inside the page; the caller has checked that a letter
// follows, so the name is not empty.
Tag readTag(std::string_view html, size_t open) {
    Tag tag;
    size_t at = open + 1;
    while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at]))) ++at;
    tag.name = html.substr(open + 1, at - open - 1);
    size_t start = at;
    // A '>' inside a quoted value does not close the tag.
    for (char quote = 0; at < html.size(); ++at) {
        char c = html[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            tag.attributes = html.substr(start, at - start);
            tag.end = at + 1;
            return tag;
        }
    }
    // The page ended before the closing '>'. end stays npos, which tells readHtmlPage() to stop.
    tag.attributes = html.substr(start);
    return tag;
}

// The value of the named attribute, as written (entities still in it).
std::optional<std::string_view> attribute(std::string_view attributes, std::string_view wanted) {
    size_t at = 0;
    while (at < attributes.size()) {
        while (at < attributes.size() && (isBlank(attributes[at]) || attributes[at] == '/')) ++at;
        size_t nameStart = at;
        while (at < attributes.size() && !isBlank(attributes[at]) && attributes[at] != '=' && attributes[at] != '/')
            ++at;
        std::string_view name = attributes.substr(nameStart, at - nameStart);
        while (at < attributes.size() && isBlank(attributes[at])) ++at;
        std::string_view value;
        // Blanks on either side of the '=' are accepted, so href = "x" reads like href="x".
        if (at < attributes.size() && attributes[at] == '=') {
            ++at;
            while (at < attributes.size() && isBlank(attributes[at])) ++at;
            if (at < attributes.size() && (attributes[at] == '"' || attributes[at] == '\'')) {
                size_t close = attributes.find(attributes[at], at + 1);
                value = attributes.substr(at + 1, close == npos ? npos : close - at - 1);
                // Continue after the closing quote, so that text inside a value is not taken for
                // the next attribute's name.
                at = close == npos ? attributes.size() : close + 1;
            } else {
                // An unquoted value ends only at a blank, so the slashes in href=ad/next.html stay
                // part of it.
                size_t valueStart = at;
                while (at < attributes.size() && !isBlank(attributes[at])) ++at;
                value = attributes.substr(valueStart, at - valueStart);
            }
        }
        // The first attribute of that name wins. One without a value gives an empty view, while a
        // missing one gives nullopt; readHtmlPage() passes over both.
        if (!name.empty() && equalNoCase(name, wanted)) return value;
        if (name.empty() && at == nameStart) ++at;  // a stray '=' or quote: step over it
    }
    return std::nullopt;
}

// Just past the closing tag of an element whose text is not markup (script,
// style, title), or the page's end; the text is between from and the closing tag.
std::pair<std::string_view, size_t> rawText(std::string_view html, size_t from, std::string_view name) {
    size_t close = findNoCase(html, std::string("</") + std::string(name), from);
    // No closing tag: the rest of the page is the text, and the returned offset ends the caller's
    // scan.
    if (close == npos) return {html.substr(std::min(from, html.size())), html.size()};
    size_t end = html.find('>', close);
    return {html.substr(from, close - from), end == npos ? html.size() : end + 1};
}

// "javascript:", "market://", "data:": such a link is never relative to the
// page, whatever follows its colon.
bool hasScheme(std::string_view link) {
    size_t colon = link.find(':');
    if (colon == npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(link[0]))) return false;
    return std::all_of(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

std::string resolveUrl(std::string_view link, std::string_view pageUrl) {
    if (link.empty()) return {};
    if (hasScheme(link)) return std::string(link);
    size_t scheme = pageUrl.find("://");
    if (scheme == npos) return std::string(link);
    size_t pathStart = pageUrl.find('/', scheme + 3);
    std::string_view origin = pageUrl.substr(0, pathStart);
    // Must come before the test for a single '/'. "//cdn/x.png" names its own host and takes only
    // "http:" from the page.
    if (link.starts_with("//")) return std::string(pageUrl.substr(0, scheme + 1)) + std::string(link);
    if (link.front() == '/') return std::string(origin) + std::string(link);
    std::string_view path = pathStart == npos ? std::string_view("/") : pageUrl.substr(pathStart);
    // The query goes first, or a slash inside it, as in "/ad/i.html?u=a/b", would be taken for the
    // end of the directory.
    path = path.substr(0, path.find_first_of("?#"));
    return std::string(origin) + std::string(path.substr(0, path.rfind('/') + 1)) + std::string(link);
}

HtmlPage readHtmlPage(std::string_view html, std::string_view pageUrl) {
    HtmlPage page;
    bool haveTitle = false, haveLink = false, havePicture = false;
    // Every branch moves at past what it has handled, so the loop advances; an offset at the
    // page's end makes find() return npos and ends it.
    for (size_t at = html.find('<'); at != npos && !(haveTitle && haveLink && havePicture); at = html.find('<', at)) {
        // Tested before other "<!" forms, which end at their first '>'. A comment may hold whole
        // tags, and ends only at "-->".
        if (html.substr(at).starts_with("<!--")) {
            size_t close = html.find("-->", at + 4);
            at = close == npos ? html.size() : close + 3;
            continue;
        }
        char next = at + 1 < html.size() ? html[at + 1] : '\0';
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            // An end tag, a declaration or a processing instruction ends at its '>';
            // a '<' before anything else is plain text.
            size_t close = next == '/' || next == '!' || next == '?' ? html.find('>', at) : at;
            at = close == npos ? html.size() : close + 1;
            continue;
        }
        Tag tag = readTag(html, at);
        // A tag cut off by the page's end is dropped, even if its href or src was already
        // complete.
        if (tag.end == npos) break;
        at = tag.end;
        // Jumping past the closing tag keeps markup written inside a script's strings from being
        // taken for the page's first link or picture.
        if (equalNoCase(tag.name, "script") || equalNoCase(tag.name, "style")) {
            at = rawText(html, at, tag.name).second;
        } else if (equalNoCase(tag.name, "title") && !haveTitle) {
            auto [text, end] = rawText(html, at, tag.name);
            page.title = decodeEntities(collapseBlanks(text));
            haveTitle = true;
            at = end;
        } else if (equalNoCase(tag.name, "a") && !haveLink) {
            auto href = attribute(tag.attributes, "href");
            // An anchor without a target, such as <a name="top">, does not count; the search goes
            // on with the next one.
            if (href && !href->empty()) {
                // Decoded before it is resolved, so that resolveUrl() sees the real characters:
                // "a?x=1&amp;y=2" becomes "a?x=1&y=2".
                page.firstLink = resolveUrl(decodeEntities(*href), pageUrl);
                haveLink = true;
            }
        } else if (equalNoCase(tag.name, "img") && !havePicture) {
            auto src = attribute(tag.attributes, "src");
            if (src && !src->empty()) {
                page.firstPicture = resolveUrl(decodeEntities(collapseBlanks(*src)), pageUrl);
                havePicture = true;
            }
        }
    }
    return page;
}

}  // namespace eng
