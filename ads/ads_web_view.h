// AdsWebView: one web-view ad slot, a small page of the promotion server (an
// inline row or a square tile) kept in a web view. Slots are made once at
// start, hidden and loading in the background; the hub attaches one to a
// screen only when it asks for it. AdsManager owns them and finds them by id.
//
//   AdsWebView slot(3, url, {640, 116}, {320, 244});
//   slot.show(hub, true);        // logically shown: attached and visible
//   slot.setPosition(-50);       // 50 units below where it was made
//   slot.hide(false);            // only drawn no more (a house ad over it)
//   slot.show(nullptr, false);   // drawn again
//   slot.hide(true);             // logically hidden: detached
//
// After every load the page gets a zoom script (its width in device pixels)
// and a script that stops it from being dragged. Until a page has loaded the
// slot draws nothing, not even its frame, though it is logically shown. A
// failed load blanks the slot and tries again 30 s later, as does a navigation refused while the game
// is in the background. The retry runs as an action of the web view, so its
// 30 s count only while the slot is attached to the running screen.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace eng {
class Node;
class WebView;
}  // namespace eng

class AdsWebView {
public:
    AdsWebView(int id, const std::string& url, eng::Size size, eng::Vec2 pos);
    ~AdsWebView();
    AdsWebView(const AdsWebView&) = delete;
    AdsWebView& operator=(const AdsWebView&) = delete;

    // update false: only make the page visible. update true: logically shown,
    // moved from any earlier screen to parent (if given).
    void show(eng::Node* parent, bool update);
    // update false: only make the page invisible. update true: logically hidden and detached.
    void hide(bool update);
    bool isVisible() const { return visible; }
    // A page loaded (true) or failed (false): the slot is drawn only with a page in it.
    void setPageLoaded(bool loaded);
    int getId() const { return id; }
    // The page's y becomes the y it was made at plus dy.
    void setPosition(float dy);
    eng::WebView* getWebView() const { return webView; }

private:
    bool visible = false;
    bool pageLoaded = false;
    int id;
    eng::WebView* webView;
    float baseY;
};

// The navigation callbacks every slot shares.
bool webViewAdsShouldStartLoadWithRequest(eng::WebView* view, const std::string& url);
void webViewAdsDidFinishLoad(eng::WebView* view, const std::string& url);
void webViewAdsDidFailLoad(eng::WebView* view, const std::string& url);
