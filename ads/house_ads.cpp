// AdsManager: the promotion server's house ads (a full-screen picture that
// links to another app) and dialog ads (a two-button native dialog), taken
// from the login's candidates, downloaded, stored and timed per frame. See
// ads_manager.h.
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
// A house-ad picture is a full-screen picture of a few hundred kilobytes;
// anything larger is not one.
constexpr size_t kMaxHouseAdBytes = 8 * 1024 * 1024;

std::string houseAdsPath() {
    std::string dir = eng::FileUtils::instance().writablePath();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kHouseAdsFile;
}

int64_t now() { return eng::Clock::instance().now(); }

DataManager* data() { return DataManager::getInstance(); }

}  // namespace

void AdsManager::showHouseAds(bool enabled) { houseAdsEnabled = enabled; }
void AdsManager::showDialogAds(bool enabled) { dialogAdsEnabled = enabled; }

bool AdsManager::loadedHouseAds(const std::string& img, const std::string& link) {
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
    if (!houseAdsDownloading) {
        std::string url = "http://" + img;
        if (img.find(".png") == std::string::npos) url += "-hd.png";
        eng::HttpRequest request;
        request.url = url;
        request.tag = kHouseAdsTag;
        request.callback = [this](const eng::HttpResponse& response) { onHouseAdsHttpRequestCompleted(&response); };
        eng::HttpClient::instance().send(std::move(request));
        houseAdsDownloading = true;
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
    eng::log::info("AdsManager: setDialogAds %s, %s, %d", eng::loggableText(text).c_str(), eng::loggableText(link).c_str(),
                   freq);
}

void AdsManager::onHouseAdsHttpRequestCompleted(const eng::HttpResponse* response) {
    if (!response) return;
    // houseAdsDownloading stays set on a failure: no second download before the next start.
    if (!response->succeeded() || response->body.size() > kMaxHouseAdBytes) {
        const std::string why =
            response->error.empty() ? "status " + std::to_string(response->status) : response->error;
        eng::log::info("AdsManager: House ads image download response failed, error buffer: %s", why.c_str());
        return;
    }
    // The picture must decode before it is marked complete, and only a whole
    // file is renamed into place, so a crash never leaves half a picture flagged.
    const std::string path = houseAdsPath();
    const std::string temporary = path + ".part";
    std::error_code ec;
    if (!eng::FileUtils::instance().writeFile(temporary, response->body) || !eng::Texture::createFromFile(temporary)) {
        std::filesystem::remove(temporary, ec);
        eng::log::info("AdsManager: House ads image download response failed, error buffer: %s", "not a picture");
        return;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        eng::log::info("AdsManager: House ads image download response failed, error buffer: %s", "cannot store it");
        return;
    }
    // An earlier picture of that name may still be cached.
    eng::TextureCache::instance().removeUnusedTextures();
    data()->saveData(keys::houseAdsDownloadFlag(), true, false);
    eng::SettingsStore::instance().flush();
    houseAdsDownloading = false;
    loadHouseAds();
    eng::log::info("AdsManager: Save house ads image success.");
}

void AdsManager::loadHouseAds() {
    const std::string path = houseAdsPath();
    if (!eng::FileUtils::instance().isFileExist(path)) {
        eng::log::info("AdsManager: House ads image not exist, %s", path.c_str());
        return;
    }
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
    auto* picture = eng::MenuItemImage::create(path, path, [this](eng::Ref* r) { houseAdsClicked(r); });
    if (!picture || picture->getContentSize().width <= 0) {
        eng::log::info("AdsManager: House ads image not exist, %s", path.c_str());
        return;
    }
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
    if (!houseAdsEnabled || !houseAdsItem || !houseAdsMenu || houseAdsMenu->isVisible()) return;
    if (now() - data()->loadData(keys::houseAdsLastTime(), 0, false) < static_cast<int64_t>(houseAdsFreq) * 60) return;
    if (!layer) return;
    if (houseAdsMenu->getParent()) houseAdsMenu->removeFromParent(false);
    layer->addChild(houseAdsMenu, kOverlayZ);
    houseAdsMenu->setVisible(true);
    // Hidden for the overlay's time only: the wanted state stays as it was.
    for (AdsBanner* banner : banners)
        if (banner->isVisible()) banner->hide(false);
    if (webViewIconShown && webViewIcon) webViewIcon->setVisible(false);
    for (AdsWebView* slot : webViewAds)
        if (slot->isVisible()) slot->hide(false);
    data()->saveData(keys::houseAdsLastTime(), static_cast<int>(now()), false);
}

void AdsManager::closeHouseAds() {
    if (houseAdsMenu) houseAdsMenu->setVisible(false);
    for (AdsBanner* banner : banners)
        if (banner->isVisible()) banner->show(false);
    if (webViewIconShown && webViewIcon) webViewIcon->setVisible(true);
    for (AdsWebView* slot : webViewAds)
        if (slot->isVisible()) slot->show(nullptr, false);
}

void AdsManager::houseAdsClicked(eng::Ref*) {
    eng::Device::instance().openUrl("http://" + houseAdsLink);
    closeHouseAds();
}

void AdsManager::houseAdsCloseClicked(eng::Ref*) {
    eng::log::info("AdsManager: House ads closed.");
    closeHouseAds();
}

void AdsManager::noneClicked(eng::Ref*) {}

void AdsManager::processDialogAds(float, eng::Node*) {
    if (!dialogAdsEnabled || dialogAdsFreq <= 0) return;
    if (now() - data()->loadData(keys::dialogAdsLastTime(), 0, false) < static_cast<int64_t>(dialogAdsFreq) * 60)
        return;
    CommonFunction::getInstance()->showDialogAds(LocalizedString("NOTICE_TEXT", "ERROR"), dialogAdsText,
                                                 LocalizedString("CANCEL_TEXT", "Cancel"),
                                                 LocalizedString("INSTALL_TEXT", "Install"), dialogAdsLink);
    data()->saveData(keys::dialogAdsLastTime(), static_cast<int>(now()), false);
}
