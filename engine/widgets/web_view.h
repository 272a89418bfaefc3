// A stand-in for a browser view: loads its page over the HTTP client and
// calls the navigation callbacks a phone's web view calls, so that ad slots
// and the more-apps page behave as on the phone. It draws a panel with the
// page's title (or its address) and, under it, the page's first picture
// (fetched over the HTTP client, scaled into the panel keeping its shape); a
// tap on the panel follows the page's first link, as a tap on an ad does; a
// finger that moved further than a scroll view's tap threshold
// (ScrollView::kTapThreshold) is a drag and follows nothing.
//
//   auto* view = eng::WebView::create();
//   view->setContentSize({600, 100});
//   view->setOnShouldStartLoading([](eng::WebView*, const std::string& url) { return allowed(url); });
//   view->setOnDidFinishLoading([](eng::WebView* v, const std::string&) { v->evaluateJS(zoom); });
//   view->setOnDidFailLoading([](eng::WebView*, const std::string& url) { ... });
//   view->loadURL("http://127.0.0.1:8080/ad/android/index.html");
//
// Every load (loadURL, loadHTMLString, reload, a followed link) first asks the
// should-start callback; false cancels it. A redirect is a navigation of its
// own: it asks the callback again for its target (at most 5 in a row, then
// the load fails). Then, at a later frame, comes
// did-finish (a 2xx answer) or did-fail (anything else), on the main thread.
// A newer load replaces one still under way; a view destroyed while loading
// hears nothing more. Scripts are not run, only recorded. A picture that
// cannot be fetched, is no PNG or JPEG, or is over the caps of
// web_view_picture.h is logged and left out: the panel shows the title alone.
#pragma once

#include "engine/widgets/widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpResponse;
class Label;
class Sprite;

class WebView : public ui::Widget {
public:
    using ShouldStartCallback = std::function<bool(WebView*, const std::string& url)>;
    using LoadCallback = std::function<void(WebView*, const std::string& url)>;

    static WebView* create();
    WebView();
    ~WebView() override;

    void loadURL(const std::string& url);
    // baseUrl resolves the page's relative links; the load is asked for as about:blank without one.
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "");
    void reload();
    void stopLoading();
    // Follows the page's first link, as a tap on the panel does.
    void followFirstLink();

    void evaluateJS(const std::string& script) { scripts_.push_back(script); }
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    void setScalesPageToFit(bool fit) { scalesPageToFit_ = fit; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }
    void setBackgroundTransparent() { changeTo(transparent_, true); }

    void setOnShouldStartLoading(ShouldStartCallback callback) { shouldStart_ = std::move(callback); }
    void setOnDidFinishLoading(LoadCallback callback) { didFinish_ = std::move(callback); }
    void setOnDidFailLoading(LoadCallback callback) { didFail_ = std::move(callback); }

    const std::string& getUrl() const { return url_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getFirstLink() const { return firstLink_; }
    // The page's first picture as the page names it, empty when it names none.
    const std::string& getPictureUrl() const { return pictureUrl_; }
    // Where the picture is drawn in the view, an empty rectangle while none is shown.
    Rect getPictureRect() const;
    bool isLoading() const { return loading_; }

    void setContentSize(Size size) override;
    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "WebView"; }
    void describe(DumpWriter& writer) const override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void releaseUpEvent() override;

private:
    bool mayStart(const std::string& url);
    // redirects: how many answers in a row led here.
    void fetch(const std::string& url, int redirects = 0);
    void redirected(const std::string& from, const std::string& to, int redirects);
    void show(const std::string& html, const std::string& url);
    void arrived(const std::string& url, bool ok, const std::string& body);
    void fetchPicture(const std::string& url);
    void pictureArrived(const std::string& url, const HttpResponse& response);
    void removePicture();
    void refreshPanel();

    ShouldStartCallback shouldStart_;
    LoadCallback didFinish_;
    LoadCallback didFail_;
    std::string url_;
    std::string html_;  // of a page loaded from a string, for reload()
    std::string title_;
    std::string firstLink_;
    std::string pictureUrl_;
    std::vector<std::string> scripts_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    bool transparent_ = false;
    uint64_t serial_ = 0;  // of the load under way; older answers are dropped
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Label* titleLabel_;
    Sprite* picture_ = nullptr;
    Vec2 touchStart_;
    bool dragged_ = false;  // the current touch moved past the tap threshold
};

}  // namespace eng
