// What the promotion server answers: any body, as the login's answer and as
// the interstitial weights, is taken or refused whole, never a crash. The
// house-ad picture it may ask for is not fetched: nothing here runs the
// HTTP client's callbacks.
#include "ads/ads_manager.h"
#include "ads/tovik.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/services/http_client.h"
#include "storage/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path g_dir;

void removeFolder() {
    std::error_code error;
    std::filesystem::remove_all(g_dir, error);
}

bool setUp() {
    eng::log::setEchoToStderr(false);
    eng::MainThreadQueue::instance().markMainThread();
    g_dir = std::filesystem::temp_directory_path() / ("heartline_fuzz_promo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_dir);
    storage::openSettingsStore(g_dir.string());
    std::atexit(removeFolder);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    eng::HttpResponse response;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    TOVIK::getInstance()->resetForTesting();
    TOVIK::getInstance()->onHttpRequestCompleted(&response);
    AdsManager::getInstance()->onInterstitialRatioHttpRequestCompleted(response);
    return 0;
}
