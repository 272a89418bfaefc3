// The little a web view stand-in reads from a page: its title, its first link
// and its first picture, both resolved against the page's address. Pages come
// from outside (ad servers), so any bytes are read without fault: a part that
// is missing or cut off is simply empty. Comments, scripts and styles are
// skipped, as a browser does not show what they hold.
//
//   eng::HtmlPage page = eng::readHtmlPage(body, "http://host/ad/index.html");
//   page.title;         // text of <title>, blanks collapsed; empty when there is none
//   page.firstLink;     // "http://host/ad/next.html" for <a href="next.html">
//   page.firstPicture;  // "http://host/ad/row.png" for <img src="row.png">
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct HtmlPage {
    std::string title;
    std::string firstLink;
    std::string firstPicture;
};

HtmlPage readHtmlPage(std::string_view html, std::string_view pageUrl);

// A link as the page writes it, made absolute against the page's address.
std::string resolveUrl(std::string_view link, std::string_view pageUrl);

}  // namespace eng
