// A fresh ad manager for each test: the engine reset, the settings store on a folder of its own,
// virtual time, the recording Java double emptied, the plugin kit's stand-ins
// and the overlay cleared, the stand-ins' fill back to "always", and the
// manager built again for the device language the test names.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "engine/base/clock.h"
#include "engine/base/main_thread_queue.h"
#include "engine/driver/node_query.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/overlay.h"
#include "engine/services/device.h"
#include "engine/services/http_client.h"
#include "plugins/ad_fill.h"
#include "plugins/admob.h"
#include "plugins/chartboost.h"
#include "recording_double.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_folder.h"

// What a screen hears of the rewarded video, in order.
struct VideoEvents : AdsVideoListener {
    std::vector<std::string> seen;
    void onAdsVideoReady() override { seen.push_back("ready"); }
    void onAdsVideoStarted() override { seen.push_back("started"); }
    void onAdsVideoReward() override { seen.push_back("reward"); }
    void onAdsVideoClosed() override { seen.push_back("closed"); }
};

class AdsTest : public testing::Test {
protected:
    void SetUp() override {
        testEngine().resetForTest();
        dir_ = freshTestFolder("heartline_ads");
        storage::openSettingsStore(dir_.string());
        eng::Clock::instance().useVirtualTime(1798794000);
        config::Configuration::instance().reset();
        plugin::PluginAdMob::reset();
        plugin::PluginChartboost::reset();
        plugin::setAdFill({});
        plugin::setVideoSeconds(plugin::kDefaultVideoSeconds);
        recording::reset();
    }
    void TearDown() override {
        if (AdsManager* ads = AdsManager::getInstance()) ads->setAdsVideoListener(nullptr);
        eng::MainThreadQueue::instance().drain();
        eng::Director::instance().reset();
        plugin::PluginAdMob::reset();
        plugin::PluginChartboost::reset();
        // The store's writer thread may be copying the save to its backup in this folder.
        eng::SettingsStore::instance().syncToDisk();
        std::filesystem::remove_all(dir_);
    }

    // The manager as the first use on a device of that language makes it.
    AdsManager* start(const char* language) {
        eng::Device::instance().setLanguage(language);
        AdsManager* ads = AdsManager::recreateForTesting();
        frames(1);
        recording::takeCalls();
        return ads;
    }

    // Frames of 1/60 s, the game's clock moving with them as in a headless run.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            eng::Clock::instance().advance(1.0 / 60);
            eng::Director::instance().mainLoop(1.0f / 60);
        }
    }

    // An answer to the interstitial-ratio request.
    static eng::HttpResponse ratioAnswer(long status, std::string body) {
        eng::HttpResponse response;
        response.tag = "InterstitialRatio";
        response.status = status;
        response.body = std::move(body);
        return response;
    }

    static void allowInterstitials() { DataManager::getInstance()->saveData(keys::canShow(), true, true); }

    static bool adOnScreen() { return eng::Overlay::instance().isCovering(); }

    // Whether the overlay shows a text (a network's name, a button's caption).
    static bool overlayShows(const std::string& text) {
        eng::Node* root = eng::Overlay::instance().root();
        return root && eng::showsText(root, text);
    }

    // Taps the overlay's button with that caption as a finger would.
    static void tapOverlay(const std::string& caption) {
        eng::Node* root = eng::Overlay::instance().root();
        eng::Node* label = root ? eng::findFrontmostWithText(root, caption) : nullptr;
        ASSERT_NE(label, nullptr) << "no \"" << caption << "\" on screen";
        const eng::Vec2 at = eng::worldCentre(*label);
        eng::EventDispatcher& input = *eng::Director::instance().getEventDispatcher();
        input.touch(eng::TouchPhase::Began, 0, at);
        input.touch(eng::TouchPhase::Ended, 0, at);
        frames(1);
    }

    std::filesystem::path dir_;  // the test's data folder, removed after it
};
