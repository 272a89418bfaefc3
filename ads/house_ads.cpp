// AdsManager: the promotion server's house ads (a full-screen picture that
// links to another app) and dialog ads (a two-button native dialog), taken
// from the login's candidates, downloaded, stored and timed per frame. See
// ads_manager.h.
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "ads/ads_manager.h"
#include "ads/ads_web_view.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/texture.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/web_view.h"
#include "engine/widgets/web_view_picture.h"
#include "engine/scene/renderer.h"
#include "platform/common_function.h"
#include "platform/localized_string.h"
#include "engine/services/settings_store.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

constexpr const char* kHouseAdsFile = "houseads.png";
constexpr const char* kHouseAdsTag = "HOUSEADS";
constexpr float kHouseAdsWidth = 518;
constexpr int kOverlayZ = 10001;
// A download that did not end in a stored picture (failed, or the game died
// on the way) waits before the next try: five minutes, doubling up to a day.
constexpr int64_t kFirstRetrySeconds = 5 * 60;
constexpr int64_t kLongestRetrySeconds = 24 * 60 * 60;

std::string houseAdsPath() {
    std::string dir = eng::FileUtils::instance().writablePath();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kHouseAdsFile;
}

int64_t now() { return eng::Clock::instance().now(); }

DataManager* data() { return DataManager::getInstance(); }

void logFailure(const std::string& why) {
    eng::log::info("AdsManager: House ads image download response failed, error buffer: %s", why.c_str());
}

int64_t retryDelay(int failures) {
    int64_t delay = kFirstRetrySeconds;
    for (int i = 0; i < failures && delay < kLongestRetrySeconds; ++i) delay *= 2;
    return std::min(delay, kLongestRetrySeconds);
}

// Whether img may be downloaded now. Another picture than the stored
// candidate's starts a count of its own; a wait longer than the longest
// means the clock was set back, and does not hold.
bool downloadDue(const std::string& img) {
    if (data()->loadData(keys::houseAdsImageLink(), "", false) != img) {
        data()->saveData(keys::houseAdsFailures(), 0, false);
        data()->saveData(keys::houseAdsRetryTime(), 0, false);
        return true;
    }
    const int64_t retry = data()->loadData(keys::houseAdsRetryTime(), 0, false);
    return now() >= retry || retry - now() > kLongestRetrySeconds;
}

// Counted before the download starts, so that a process that dies during it
// (or while the picture is checked) waits like a failed one.
void countDownloadAttempt() {
    const int failures = std::max(0, data()->loadData(keys::houseAdsFailures(), 0, false));
    data()->saveData(keys::houseAdsFailures(), std::min(failures + 1, 64), false);
    data()->saveData(keys::houseAdsRetryTime(), static_cast<int>(now() + retryDelay(failures)), false);
}

// A picture that fails the checks is not fetched again until the server names another.
void refusePicture(const std::string& img, const std::string& why) {
    logFailure(why);
    data()->saveData(keys::houseAdsRefusedImage(), img, false);
    data()->saveData(keys::houseAdsDownloadFlag(), false, false);
    eng::SettingsStore::instance().flush();
}

// The house-ad picture as a menu item, drawn from the texture decoded off the
// frame (a MenuItemImage would decode the file again, on it).
class HouseAdPicture : public eng::MenuItem {
public:
    static HouseAdPicture* create(eng::Texture* texture, std::string name, Callback callback) {
        auto* item = eng::autoreleased(new HouseAdPicture());
        item->texture_ = eng::RefPtr<eng::Texture>(texture);
        item->name_ = std::move(name);
        item->setContentSize(texture->getContentSize());
        item->setCallback(std::move(callback));
        return item;
    }

    void draw(eng::Renderer& renderer, const eng::Affine& world, uint8_t displayedOpacity) override {
        renderer.drawTexture(*texture_, eng::Rect({0, 0}, texture_->getContentSize()), world,
                             eng::Rect({0, 0}, getContentSize()), getColor(), displayedOpacity);
    }
    const char* typeName() const override { return "HouseAdPicture"; }
    std::string_view pictureName() const override { return name_; }

private:
    HouseAdPicture() = default;
    eng::RefPtr<eng::Texture> texture_;
    std::string name_;
};

}  // namespace

// This switch is read at the next processHouseAds; an overlay that is already open stays until it
// is closed.
void AdsManager::showHouseAds(bool enabled) { houseAdsEnabled = enabled; }
void AdsManager::showDialogAds(bool enabled) { dialogAdsEnabled = enabled; }

bool AdsManager::loadedHouseAds(const std::string& img, const std::string& link) {
    // The flag alone is not enough: the file name is the same for every ad, so the saved address
    // and link tell which ad the stored picture belongs to. A new link with the same picture also
    // counts as a new ad.
    return data()->loadData(keys::houseAdsDownloadFlag(), false, false) &&
           data()->loadData(keys::houseAdsImageLink(), "", false) == img &&
           data()->loadData(keys::houseAdsLink(), "", false) == link;
}

void AdsManager::setHouseAds(const std::string& img, const std::string& link, int freq) {
    houseAdsFreq = freq;
    houseAdsLink = link;
    if (loadedHouseAds(img, link)) {
        if (!houseAdsItem) loadHouseAds();
        return;
    }
    if (data()->loadData(keys::houseAdsRefusedImage(), "", false) == img) {
        eng::log::info("AdsManager: House ads image refused before, not fetched again: %s",
                       eng::loggableText(img).c_str());
    } else if (!houseAdsDownloading && downloadDue(img)) {
        std::string url = "http://" + img;
        if (img.find(".png") == std::string::npos) url += "-hd.png";
        eng::HttpRequest request;
        request.url = url;
        request.tag = kHouseAdsTag;
        request.callback = [this](const eng::HttpResponse& response) { onHouseAdsHttpRequestCompleted(&response); };
        eng::HttpClient::instance().send(std::move(request));
        houseAdsDownloading = true;
        countDownloadAttempt();
    }
    data()->saveData(keys::houseAdsImageLink(), img, false);
    data()->saveData(keys::houseAdsLink(), link, false);
    data()->saveData(keys::houseAdsFreq(), freq, false);
    data()->saveData(keys::houseAdsDownloadFlag(), false, false);
    eng::SettingsStore::instance().flush();
}

void AdsManager::setDialogAds(const std::string& text, const std::string& link, int freq) {
    dialogAdsText = text;
    dialogAdsLink = link;
    dialogAdsFreq = freq;
    eng::log::info("AdsManager: setDialogAds %s, %s, %d", eng::loggableText(text).c_str(),
                   eng::loggableText(link).c_str(), freq);
}

void AdsManager::onHouseAdsHttpRequestCompleted(const eng::HttpResponse* response) {
    if (!response) return;
    // houseAdsDownloading stays set on a failure: no second download before
    // the next start, and that one only once the retry time has come.
    if (!response->succeeded()) {
        logFailure(response->error.empty() ? "status " + std::to_string(response->status) : response->error);
        return;
    }
    const std::string img = data()->loadData(keys::houseAdsImageLink(), "", false);
    // The header is read here; the pixels are decoded on the picture worker.
    if (std::string problem = eng::checkWebPicture(response->body); !problem.empty()) {
        refusePicture(img, problem);
        return;
    }
    eng::decodeWebPictureOffFrame(
        response->body, [this, img, body = response->body](eng::Texture* picture, const std::string& problem) {
            if (!picture) {
                refusePicture(img, problem);
                return;
            }
            // Only a whole, checked file is renamed into place, so a crash never
            // leaves half a picture flagged.
            const std::string path = houseAdsPath();
            const std::string temporary = path + ".part";
            std::error_code ec;
            const bool written = eng::FileUtils::instance().writeFile(temporary, body);
            if (written) std::filesystem::rename(temporary, path, ec);
            if (!written || ec) {
                std::filesystem::remove(temporary, ec);
                logFailure("cannot store it");
                return;
            }
            data()->saveData(keys::houseAdsDownloadFlag(), true, false);
            data()->saveData(keys::houseAdsFailures(), 0, false);
            data()->saveData(keys::houseAdsRetryTime(), 0, false);
            eng::SettingsStore::instance().flush();
            houseAdsDownloading = false;
            buildHouseAds(picture, path);
            eng::log::info("AdsManager: Save house ads image success.");
        });
}

void AdsManager::loadHouseAds() {
    const std::string path = houseAdsPath();
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        eng::log::info("AdsManager: House ads image not exist, %s", path.c_str());
        return;
    }
    // A file over the cap is not read at all; one of an older version that
    // fails the checks is dropped like a refused download.
    const std::string img = data()->loadData(keys::houseAdsImageLink(), "", false);
    if (bytes > eng::kMaxWebPictureBytes) {
        eng::log::info("AdsManager: House ads image not exist, %s", path.c_str());
        refusePicture(img, "larger than " + std::to_string(eng::kMaxWebPictureBytes) + " bytes");
        return;
    }
    const auto read = eng::FileUtils::instance().readBytes(path);
    std::string picture = read ? std::string(read->begin(), read->end()) : std::string();
    eng::decodeWebPictureOffFrame(std::move(picture),
                                  [this, path, img](eng::Texture* texture, const std::string& problem) {
                                      if (!texture) {
                                          eng::log::info("AdsManager: House ads image not exist, %s", path.c_str());
                                          refusePicture(img, problem);
                                          return;
                                      }
                                      buildHouseAds(texture, path);
                                  });
}

void AdsManager::buildHouseAds(eng::Texture* texture, const std::string& path) {
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Vec2 c{visible.width / 2, visible.height / 2};
    if (!houseAdsMenu) {
        houseAdsMenu = eng::Menu::create();
        houseAdsMenu->setPosition({0, 0});
        houseAdsMenu->retain();
    }
    houseAdsMenu->setVisible(false);
    houseAdsMenu->removeAllChildren();
    houseAdsItem = nullptr;

    auto* backdrop =
        eng::MenuItemImage::create("Ads/none.png", "Ads/none.png", [this](eng::Ref* r) { noneClicked(r); });
    if (backdrop) {
        backdrop->setPosition(c);
        backdrop->setScaleX(2 * visible.width);
        backdrop->setScaleY(2 * visible.height);
        backdrop->setEnabled(false);
        houseAdsMenu->addChild(backdrop, 0);
    }
    auto* picture = HouseAdPicture::create(texture, path, [this](eng::Ref* r) { houseAdsClicked(r); });
    const eng::Size size = picture->getContentSize();
    const float s = kHouseAdsWidth / size.width;
    picture->setPosition(c);
    picture->setScale(s);
    houseAdsMenu->addChild(picture, 1);
    houseAdsItem = picture;
    auto* close = eng::MenuItemImage::create("Ads/btn_close_off.png", "Ads/btn_close_on.png",
                                             [this](eng::Ref* r) { houseAdsCloseClicked(r); });
    if (close) {
        close->setPosition({c.x + size.width * s / 2, c.y + size.height * s / 2});
        houseAdsMenu->addChild(close, 10);
    }
    eng::log::info("AdsManager: loading house ads %s", path.c_str());
}

void AdsManager::processHouseAds(float, eng::Node* layer) {
    // A visible menu means that an ad is already open, so the following frames stop here and do
    // not stamp the time again.
    if (!houseAdsEnabled || !houseAdsItem || !houseAdsMenu || houseAdsMenu->isVisible()) return;
    // The frequency is in minutes and the clock in seconds: 30 means a gap of 1800. With no saved
    // time the last showing reads 0, so the first ad does not wait.
    if (now() - data()->loadData(keys::houseAdsLastTime(), 0, false) < static_cast<int64_t>(houseAdsFreq) * 60) return;
    // Checked before the time is saved: a call without a layer does not use up the showing.
    if (!layer) return;
    if (houseAdsMenu->getParent()) houseAdsMenu->removeFromParent(false);
    layer->addChild(houseAdsMenu, kOverlayZ);
    houseAdsMenu->setVisible(true);
    // Hidden for the overlay's time only: the wanted state stays as it was.
    for (AdsBanner* banner : banners)
        if (banner->isVisible()) banner->hide(false);
    // webViewIconShown stays true, which is how closeHouseAds knows that the strip has to come
    // back.
    if (webViewIconShown && webViewIcon) webViewIcon->setVisible(false);
    for (AdsWebView* slot : webViewAds)
        if (slot->isVisible()) slot->hide(false);
    // Stamped on showing, not on closing, so the gap runs from the moment the ad appeared and
    // holds across a restart.
    data()->saveData(keys::houseAdsLastTime(), static_cast<int>(now()), false);
}

void AdsManager::closeHouseAds() {
    // The menu is hidden but stays attached; the next showing moves it to the layer given then.
    if (houseAdsMenu) houseAdsMenu->setVisible(false);
    for (AdsBanner* banner : banners)
        if (banner->isVisible()) banner->show(false);
    if (webViewIconShown && webViewIcon) webViewIcon->setVisible(true);
    for (AdsWebView* slot : webViewAds)
        if (slot->isVisible()) slot->show(nullptr, false);
}

void AdsManager::houseAdsClicked(eng::Ref*) {
    // The scheme is added here, so the link is expected without one.
    eng::Device::instance().openUrl("http://" + houseAdsLink);
    closeHouseAds();
}

void AdsManager::houseAdsCloseClicked(eng::Ref*) {
    eng::log::info("AdsManager: House ads closed.");
    closeHouseAds();
}

// A tap beside the picture has no effect: it neither opens the link nor closes the overlay.
void AdsManager::noneClicked(eng::Ref*) {}

void AdsManager::processDialogAds(float, eng::Node*) {
    // A frequency of 0 or less turns the dialog off, whereas processHouseAds has no such test and
    // would treat it as no waiting time.
    if (!dialogAdsEnabled || dialogAdsFreq <= 0) return;
    if (now() - data()->loadData(keys::dialogAdsLastTime(), 0, false) < static_cast<int64_t>(dialogAdsFreq) * 60)
        return;
    CommonFunction::getInstance()->showDialogAds(LocalizedString("NOTICE_TEXT", "ERROR"), dialogAdsText,
                                                 LocalizedString("CANCEL_TEXT", "Cancel"),
                                                 LocalizedString("INSTALL_TEXT", "Install"), dialogAdsLink);
    // Saved right after the dialog is asked for, whichever button is pressed later; without it the
    // next frame would ask for another.
    data()->saveData(keys::dialogAdsLastTime(), static_cast<int>(now()), false);
}
