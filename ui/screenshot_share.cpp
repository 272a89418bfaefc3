// The screenshot share; see screenshot_share.h.
#include "ui/screenshot_share.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/capture.h"
#include "engine/services/file_utils.h"
#include "platform/common_function.h"
#include "platform/localized_string.h"

namespace {

// Captures the screen and hands the picture with localised texts to the share bridge.
// captureAndShare only starts the capture; its callback runs shareCapscreen, which sets the share
// info before it opens the share.
constexpr int kShareQuality = 100;

std::string formatted(const char* format, const std::string& value) {
    char text[512];
    // Texts beyond 511 characters are cut; format must hold exactly one %s.
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

}  // namespace

std::string shareDescription(int descriptionCount) {
    // With a count of 7, a draw of 16 leaves 2 and gives k = 3. The count must be above zero, or
    // the remainder is undefined.
    const int k = eng::Rand48::process().nextNonNegative() % descriptionCount + 1;
    return LocalizedString("SHARE_DESC_" + std::to_string(k), "ERROR") + LocalizedString("SHARE_DESC_end", "ERROR");
}

void captureAndShare(int descriptionCount) {
    eng::captureScreen(
        [descriptionCount](bool ok, const std::string& path) { shareCapscreen(ok, path, descriptionCount); },
        kCaptureFile);
}

void shareCapscreen(bool succeeded, const std::string& outputFile, int descriptionCount) {
    (void)outputFile;  // the shared picture is always capscreen.png in the writable directory
    if (!succeeded) {
        eng::log::info("Capture screen failed.");
        return;
    }
    // Uses the same file name that captureAndShare passes to the capture, so the two must stay
    // equal.
    const std::string image = eng::FileUtils::instance().writablePath() + kCaptureFile;
    const std::string link = formatted("http://%s", LocalizedString("SHARE_URL_AND", "ERROR"));
    const std::string description = shareDescription(descriptionCount);
    const std::string title = LocalizedString("APP_NAME", "ERROR");
    CommonFunction* bridge = CommonFunction::getInstance();
    bridge->setGameShareInfo(title.c_str(), description.c_str(), link.c_str(), image.c_str(), kShareQuality);
    bridge->showGameShareTwitter();
    eng::log::info("Capture screen succeed.");
}
