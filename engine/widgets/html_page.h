// The little a web view stand-in reads from a page: its title and its first
// link, with the link resolved against the page's address.
//
//   eng::HtmlPage page = eng::readHtmlPage(body, "http://host/ad/index.html");
//   page.title;      // text of <title>, blanks collapsed; empty when there is none
//   page.firstLink;  // "http://host/ad/next.html" for <a href="next.html">
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct HtmlPage {
    std::string title;
    std::string firstLink;
};

HtmlPage readHtmlPage(std::string_view html, std::string_view pageUrl);

// A link as the page writes it, made absolute against the page's address.
std::string resolveUrl(std::string_view link, std::string_view pageUrl);

}  // namespace eng
