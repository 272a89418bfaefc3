// The advertising set-up the game context runs once at start: the ad networks
// for the device language, then the eight web-view ad slots. Reads the screen
// metrics of Game and the deployment values of the configuration.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace app {

// The desktop's stand-in networks take their fill and video length from the
// configuration; runs before the ad manager's first use.
void configureStandInNetworks();
void setUpAdNetworks(bool japaneseDevice);

struct WebViewSlot {
    int id;
    std::string url;
    eng::Size size;
    eng::Vec2 position;
};
// The slots in creation order (ids 2, 5, 3, 6, 4, 7, 0, 1).
std::vector<WebViewSlot> webViewAdSlots();
void createWebViewAdSlots();

}  // namespace app
