/*
 * Turns what the device's opener and the Java side report into toasts: both lead a failed opening
 * to showOpenFailure, which picks the text by URL scheme, and a saved share goes to
 * showSharedPicture.
 */
#include "ui/desktop_notices.h"

#include "engine/services/device.h"
#include "desktop/jni_desktop.h"
#include "platform/localized_string.h"
#include "ui/toast.h"

void showOpenFailure(const std::string& scheme) {
    // The general text, kept for a scheme that none of the branches names.
    const char* key = "TOAST_NO_APP";
    if (scheme == "http" || scheme == "https")
        key = "TOAST_NO_BROWSER";
    else if (scheme == "mailto")
        key = "TOAST_NO_MAIL";
    else if (scheme == "market")
        key = "TOAST_NO_STORE";
    showToast(LocalizedString(key, "ERROR"));
}

// The path is long: the long toast, so that it can be read.
void showSharedPicture(const std::string& picturePath) {
    showToast(LocalizedString("TOAST_SHARE_SAVED", "ERROR") + picturePath, ToastLength::Long);
}

void installDesktopNotices() {
    eng::Device::instance().setOpenFailureHandler(showOpenFailure);
    jni::setDesktopNoticeHandler([](const std::string& what, const std::string& detail) {
        // detail is the scheme here and the picture's path below; other notices are ignored.
        if (what == "cannotOpen") showOpenFailure(detail);
        if (what == "shareSaved") showSharedPicture(detail);
    });
}
