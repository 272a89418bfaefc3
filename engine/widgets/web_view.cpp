// The web view stand-in: see web_view.h.
#include "engine/widgets/web_view.h"

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/driver/scene_dump.h"
#include "engine/input/event.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/services/http_client.h"
#include "engine/widgets/html_page.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/web_view_picture.h"

#include <algorithm>

namespace eng {

namespace {

// Loads one page at a time, by address or from a string, and shows its title and first picture as
// a panel. A load asks mayStart, goes out through fetch or the main thread queue, and comes back
// to arrived, which calls show and then the finish or fail callback. show lays the title out at
// once and starts the picture request, whose answer lays the panel out again. Answers are matched
// to the current load by serial_, which each page load and each stop raises, and are ignored once
// alive_ is gone.
constexpr const char* kBlankPage = "about:blank";
constexpr int kMaxRedirects = 5;
constexpr float kTitleSize = 22;
constexpr float kMargin = 10;
constexpr float kTitleBand = kTitleSize + kMargin;  // above a picture
constexpr float kPictureInset = 4;                  // inside the border
constexpr Color4B kPanel{250, 250, 250, 255};
constexpr Color4B kBorder{190, 190, 190, 255};
constexpr Color4B kTitle{60, 60, 60, 255};

// Addresses may carry device identifiers in their query; logs get the rest.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// Scales the colour's own alpha by the node's opacity: 255 at opacity 128 gives 255 * 128 / 255 =
// 128. The product is computed as int, so it does not overflow a byte before the division.
Color4B faded(Color4B c, uint8_t opacity) {
    c.a = static_cast<uint8_t>(c.a * opacity / 255);
    return c;
}

}  // namespace

WebView* WebView::create() { return autoreleased(new WebView()); }

WebView::WebView()
    : titleLabel_(Label::createWithTTF("", "", kTitleSize, {}, TextHAlignment::Center, TextVAlignment::Center)) {
    setTouchEnabled(true);
    setClippingEnabled(true);
    titleLabel_->setTextColor(kTitle);
    Node::addChild(titleLabel_);
}

WebView::~WebView() = default;

// The callback runs from a copy, so it may install another should-start callback without
// destroying the one being executed.
bool WebView::mayStart(const std::string& url) {
    if (!shouldStart_) return true;
    RefPtr<WebView> keep(this);
    ShouldStartCallback call = shouldStart_;
    return call(this, url);
}

// A refused load changes nothing: the shown page, url_ and a load already under way stay as they
// were. Clearing html_ makes a later reload go by address.
void WebView::loadURL(const std::string& url) {
    if (!mayStart(url)) return;
    html_.clear();
    fetch(url);
}

// url_ changes as soon as the request is made, while title, link and picture stay those of the
// previous page until show runs. After a failed load they therefore still belong to the older
// page.
void WebView::fetch(const std::string& url, int redirects) {
    url_ = url;
    loading_ = true;
    uint64_t serial = ++serial_;
    std::weak_ptr<bool> alive = alive_;
    HttpRequest request;
    request.url = url;
    request.tag = "WebView";
    // Followed here, not by the HTTP client, so that every address the page
    // ends up at passes the should-start callback.
    request.followRedirects = false;
    request.callback = [this, alive, serial, url, redirects](const HttpResponse& response) {
        // The alive check must come first: serial_ is a member and cannot be read once the view is
        // destroyed.
        if (alive.expired() || serial != serial_) return;
        if (!response.redirectUrl.empty())
            redirected(url, response.redirectUrl, redirects + 1);
        else
            arrived(url, response.succeeded(), response.body);
    };
    HttpClient::instance().send(std::move(request));
}

void WebView::redirected(const std::string& from, const std::string& to, int redirects) {
    // The first request carries 0, so the fifth redirect arrives as 5 and is followed, and the
    // sixth arrives as 6 and fails. The failure names the address that sent the last redirect.
    if (redirects > kMaxRedirects) {
        arrived(from, false, {});
        return;
    }
    // Needed beyond mayStart's own reference, because members are still used here after the
    // callback has returned.
    RefPtr<WebView> keep(this);
    if (!mayStart(to)) {
        // A refused redirect ends the load quietly, with neither the finish nor the fail callback,
        // and url_ stays at the redirecting address.
        loading_ = false;
        return;
    }
    html_.clear();
    fetch(to, redirects);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    std::string url = baseUrl.empty() ? kBlankPage : baseUrl;
    if (!mayStart(url)) return;
    url_ = url;
    html_ = html;
    loading_ = true;
    uint64_t serial = ++serial_;
    std::weak_ptr<bool> alive = alive_;
    // Like a real view, the page is there at a later frame, not inside the call.
    MainThreadQueue::instance().post([this, alive, serial, url, html] {
        if (alive.expired() || serial != serial_) return;
        arrived(url, true, html);
    });
}

// Passes copies of the strings, since the loaders take references and the should-start callback
// may change html_ or url_ while they are in use. The blank address is turned back into an empty
// base, which loadHTMLString maps to it again.
void WebView::reload() {
    if (url_.empty()) return;
    if (!html_.empty())
        loadHTMLString(std::string(html_), url_ == kBlankPage ? std::string() : url_);
    else
        loadURL(std::string(url_));
}

void WebView::stopLoading() {
    // The request itself is not cancelled. Its answer, or that of a picture still being fetched,
    // no longer matches the serial and is dropped without a callback.
    ++serial_;
    loading_ = false;
}

void WebView::followFirstLink() {
    if (firstLink_.empty()) return;
    std::string link = firstLink_;
    if (!mayStart(link)) return;
    html_.clear();
    fetch(link);
}

void WebView::arrived(const std::string& url, bool ok, const std::string& body) {
    RefPtr<WebView> keep(this);
    // Cleared before the callbacks, so that one which starts a new load leaves loading_ true.
    loading_ = false;
    if (ok) {
        // The page is shown first, so the finish callback can already read its title and link. It
        // does not wait for the picture.
        show(body, url);
        if (didFinish_) {
            LoadCallback call = didFinish_;
            call(this, url);
        }
        return;
    }
    log::info("WebView: cannot load %s", loggableText(withoutQuery(url)).c_str());
    if (didFail_) {
        LoadCallback call = didFail_;
        call(this, url);
    }
}

void WebView::show(const std::string& html, const std::string& url) {
    HtmlPage page = readHtmlPage(html, url);
    title_ = page.title;
    firstLink_ = page.firstLink;
    pictureUrl_ = page.firstPicture;
    removePicture();
    refreshPanel();
    if (!pictureUrl_.empty()) fetchPicture(pictureUrl_);
}

// Belongs to the page shown: a newer load, or a stop, drops its answer.
void WebView::fetchPicture(const std::string& url) {
    // Takes the page's serial without raising it. Picture requests do not go through mayStart.
    uint64_t serial = serial_;
    std::weak_ptr<bool> alive = alive_;
    HttpRequest request;
    request.url = url;
    request.tag = "WebViewPicture";
    request.callback = [this, alive, serial, url](const HttpResponse& response) {
        if (alive.expired() || serial != serial_) return;
        pictureArrived(url, response);
    };
    HttpClient::instance().send(std::move(request));
}

void WebView::pictureArrived(const std::string& url, const HttpResponse& response) {
    std::string problem;
    Texture* texture = nullptr;
    if (!response.succeeded())
        problem = response.error.empty() ? "status " + std::to_string(response.status) : response.error;
    else
        texture = decodeWebPicture(response.body, problem);
    if (!texture) {
        log::info("WebView: picture %s not shown: %s", loggableText(withoutQuery(url)).c_str(), problem.c_str());
        return;
    }
    removePicture();
    picture_ = Sprite::createWithTexture(texture);
    picture_->setTexture(texture, withoutQuery(url));
    Node::addChild(picture_);
    refreshPanel();
}

// picture_ also selects the layout in refreshPanel, so callers refresh the panel afterwards.
void WebView::removePicture() {
    if (!picture_) return;
    picture_->removeFromParent();
    picture_ = nullptr;
}

// The sprite's position is its centre, hence the half sizes taken off to get the corner.
Rect WebView::getPictureRect() const {
    if (!picture_) return {};
    Size shown{picture_->getContentSize().width * picture_->getScaleX(),
               picture_->getContentSize().height * picture_->getScaleY()};
    Vec2 at = picture_->getPosition();
    return Rect(at.x - shown.width / 2, at.y - shown.height / 2, shown.width, shown.height);
}

void WebView::setContentSize(Size size) {
    Widget::setContentSize(size);
    refreshPanel();
}

// Without a picture the title fills the panel; with one, the title takes a
// band at the top and the picture, as large as fits, sits centred below it.
void WebView::refreshPanel() {
    Size size = getContentSize();
    float textWidth = std::max(0.0f, size.width - 2 * kMargin);
    if (!picture_) {
        titleLabel_->setString(title_.empty() ? url_ : title_);
        titleLabel_->setDimensions(textWidth, std::max(0.0f, size.height - kMargin));
        titleLabel_->setPosition(size.width / 2, size.height / 2);
        return;
    }
    // At most half the height goes to the title, so a low view keeps room for the picture: 40 high
    // gives a band of 20, not 32.
    float band = title_.empty() ? 0 : std::min(kTitleBand, size.height / 2);
    titleLabel_->setString(title_);
    titleLabel_->setDimensions(textWidth, band);
    titleLabel_->setPosition(size.width / 2, size.height - band / 2);
    Size area{std::max(0.0f, size.width - 2 * kPictureInset), std::max(0.0f, size.height - band - 2 * kPictureInset)};
    Size pixels = picture_->getContentSize();
    // The smaller ratio keeps the shape, and small pictures are enlarged too. In a 600 x 100 view
    // with a title, the area is 592 x 60, so a 300 x 120 picture gets scale 0.5 and is centred at
    // (300, 34). The division relies on decodeWebPicture refusing pictures with a zero side.
    picture_->setScale(std::min(area.width / pixels.width, area.height / pixels.height));
    picture_->setPosition(size.width / 2, kPictureInset + area.height / 2);
}

bool WebView::onTouchBegan(Touch* touch, Event* event) {
    touchStart_ = touch->getLocation();
    dragged_ = false;
    return Widget::onTouchBegan(touch, event);
}

void WebView::onTouchMoved(Touch* touch, Event* event) {
    // Once past the threshold it stays a drag, even if the finger comes back.
    if ((touch->getLocation() - touchStart_).length() > ui::ScrollView::kTapThreshold) dragged_ = true;
    Widget::onTouchMoved(touch, event);
}

void WebView::releaseUpEvent() {
    if (!dragged_) followFirstLink();
    Widget::releaseUpEvent();
}

// A transparent view skips only the panel and border; title and picture are child nodes. The
// border is 2 wide, so kPictureInset leaves a gap of 2 inside it.
void WebView::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    if (transparent_) return;
    Size s = getContentSize();
    renderer.fillRect(world, Rect({0, 0}, s), faded(kPanel, displayedOpacity));
    Color4B border = faded(kBorder, displayedOpacity);
    renderer.fillRect(world, Rect(0, 0, s.width, 2), border);
    renderer.fillRect(world, Rect(0, s.height - 2, s.width, 2), border);
    renderer.fillRect(world, Rect(0, 0, 2, s.height), border);
    renderer.fillRect(world, Rect(s.width - 2, 0, 2, s.height), border);
}

void WebView::describe(DumpWriter& writer) const {
    writer.field("url", std::string_view(url_));
    writer.field("title", std::string_view(title_));
    // An address here with pictureShown false means the picture is still awaited, was dropped by a
    // stop or newer load, or could not be shown.
    writer.field("picture", std::string_view(pictureUrl_));
    writer.field("pictureShown", picture_ != nullptr);
    writer.field("loading", loading_);
    writer.field("scripts", static_cast<int>(scripts_.size()));
}

}  // namespace eng
