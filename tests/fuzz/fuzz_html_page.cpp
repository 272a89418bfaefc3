// What the web view reads from a downloaded page and from its picture's
// header: any bytes give a title, a first link and a first picture within the
// page's own size (or empty ones), and a picture size only for a PNG or JPEG.
#include "engine/widgets/html_page.h"
#include "engine/widgets/web_view_picture.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kPageUrl = "http://127.0.0.1:8080/ad/android/index.html?id=1";

bool blankAtAnEnd(std::string_view text) { return !text.empty() && (text.front() == ' ' || text.back() == ' '); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::HtmlPage page = eng::readHtmlPage(bytes, kPageUrl);
    if (page.title.size() > size || blankAtAnEnd(page.title)) std::abort();
    // A resolved address is the page's origin and folder at most before what the page wrote.
    const size_t longest = size + kPageUrl.size();
    if (page.firstLink.size() > longest || page.firstPicture.size() > longest) std::abort();

    if (auto picture = eng::readPictureSize(bytes)) {
        if (picture->width < 0 || picture->height < 0) std::abort();
        if (!bytes.starts_with("\x89PNG") && !bytes.starts_with("\xFF\xD8")) std::abort();
    }
    return 0;
}
