// The banners AdsManager keeps: a base with the wanted-on-screen flag, and
// one class per network that registers the banner with it at construction and
// forwards show and hide. show(true) and hide(true) change the flag; with
// false (a house ad hiding the banners for a while) the flag is left alone,
// so the same banners come back afterwards.
//
//   AdsBanner* banner = new AdsBannerAdmob("Banner");
//   banner->show(true);     // wanted, and drawn by the network
//   banner->hide(false);    // off the screen, still wanted
#pragma once

#include <string>

class AdsBanner {
public:
    virtual ~AdsBanner() = default;
    virtual void show(bool update);
    virtual void hide(bool update);
    bool isVisible() const { return visible; }
    void setName(const std::string& text) { name = text; }
    const std::string& getName() const { return name; }

    bool visible = false;
    std::string name = " ";
};

// A banner name read as a decimal integer, the index the bridge's banner calls
// take; -1 when it is not one.
int bannerIndex(const std::string& name);

class AdsBannerAdGeneration : public AdsBanner {
public:
    AdsBannerAdGeneration(const std::string& name, const std::string& unit, float x, float y, float w, float h,
                          float sx, float sy, float gx, float gy, const std::string& position);
    void show(bool update) override;
    void hide(bool update) override;

private:
    int index;
};

class AdsBannerAdmob : public AdsBanner {
public:
    explicit AdsBannerAdmob(const std::string& name);
    void show(bool update) override;
    void hide(bool update) override;
};

class AdsBannerAdstir : public AdsBanner {
public:
    AdsBannerAdstir(const std::string& name, float x, float y, float w, float h, float sx, float sy, float gx, float gy,
                    const std::string& position);
    void show(bool update) override;
    void hide(bool update) override;

private:
    int index;
};

// A native-ad placeholder; never created in this game.
class AdsNativeAdGeneration : public AdsBanner {
public:
    void hide(bool update) override;
};
