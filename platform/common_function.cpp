/*
 * Turns each game request into one static Java call and brings Java's answers back to the game.
 * Outgoing requests pass through callVoid, callBool or callString, which build a short-lived
 * jni::StaticCall from a method name, a JNI signature and the arguments. Incoming events arrive in
 * the onXxx natives, which queue work for the main thread, where the matching callback slot of the
 * singleton is read and run. A native can be reached from Java only after its setter has
 * registered it, so a set...Callback call has to come before the events it listens for.
 */
#include "platform/common_function.h"

#include <jni.h>

#include "engine/base/main_thread_queue.h"
#include "platform/jni_call.h"
#include "platform/jni_runtime.h"
#include "platform/jni_strings.h"

namespace {

// JNI wants slashes between the package parts here, not dots. The signatures below list the
// parameter types in brackets and then the return type, V meaning void.
constexpr const char* kJavaClass = "com/lumivorex/gameengine/CommonFunction";
constexpr const char* kNoArgs = "()V";
constexpr const char* kString = "(Ljava/lang/String;)V";
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kInt = "(I)V";

// The C++ type of each argument selects the StaticCall::arg overload, and with it the JNI type:
// int gives I, float F, bool Z, strings a java.lang.String and a vector of int [I. The signature
// is a separate string that the compiler cannot compare with the arguments, so the two must be
// changed together. The comma fold adds the arguments from left to right, which keeps them in
// signature order.
template <typename... Args>
void callVoid(const char* method, const char* signature, const Args&... args) {
    jni::StaticCall call(kJavaClass, method, signature);
    (call.arg(args), ...);
    call.callVoid();
}

// Works like callVoid, but a false result can also mean that the call could not be made or threw.
template <typename... Args>
bool callBool(const char* method, const char* signature, const Args&... args) {
    jni::StaticCall call(kJavaClass, method, signature);
    (call.arg(args), ...);
    return call.callBool();
}

std::string callString(const char* method) {
    return jni::StaticCall(kJavaClass, method, "()Ljava/lang/String;").callString();
}

// The Java side may call back on any of its threads; game state lives on the
// main thread. The slot is read when the callback runs there, so a callback
// cleared in between does nothing.
void deliver(CommonFunction::VoidCallback CommonFunction::*slot) {
    // Only the pointer to the member is captured, not the function stored in it, so the callback
    // in force when the queue runs is the one called. A null slot is skipped.
    eng::MainThreadQueue::instance().runOnMainThread([slot] {
        if (auto callback = CommonFunction::getInstance()->*slot) callback();
    });
}

void JNICALL onCommonCallback(JNIEnv* env, jclass, jstring first, jstring second) {
    // The jstrings are local references, valid only during this native call and on this thread, so
    // their text is copied out before the work moves to the main thread.
    std::string a = jni::toUtf8(env, first);
    std::string b = jni::toUtf8(env, second);
    eng::MainThreadQueue::instance().runOnMainThread([a = std::move(a), b = std::move(b)] {
        if (auto callback = CommonFunction::getInstance()->commonCallback) callback(a, b);
    });
}

// The four video events and the share event carry no data, so they differ only in the slot they
// name.
void JNICALL onAdsVideoReady(JNIEnv*, jclass) { deliver(&CommonFunction::videoReadyCallback); }
void JNICALL onAdsVideoStarted(JNIEnv*, jclass) { deliver(&CommonFunction::videoStartedCallback); }
void JNICALL onAdsVideoReward(JNIEnv*, jclass) { deliver(&CommonFunction::videoRewardCallback); }
void JNICALL onAdsVideoClosed(JNIEnv*, jclass) { deliver(&CommonFunction::videoClosedCallback); }
void JNICALL onShareSuccess(JNIEnv*, jclass) { deliver(&CommonFunction::shareCallback); }

// Registering again is harmless and lets a Java side loaded later find them.
template <size_t N>
void registerNatives(const JNINativeMethod (&methods)[N]) {
    JNIEnv* env = jni::env();
    // With no JVM or no class the registration is skipped quietly. The callback stays stored, and
    // a later call of the same setter tries again.
    if (!env) return;
    jclass cls = jni::findClass(env, kJavaClass);
    if (!cls) return;
    // A failed registration leaves a Java exception pending, and most JNI functions must not be
    // called until it is cleared.
    if (env->RegisterNatives(cls, methods, N) != JNI_OK) jni::clearException(env);
}

}  // namespace

CommonFunction* CommonFunction::getInstance() {
    // Created once, on the first call, and never deleted, so queued callbacks can reach it however
    // late they run.
    static CommonFunction* instance = new CommonFunction();
    return instance;
}

// These four ask Java afresh on each call; nothing is cached here.
std::string CommonFunction::getPackageName() { return callString("getPackageName"); }
std::string CommonFunction::getPackageVersion() { return callString("getPackageVersion"); }
std::string CommonFunction::getOSVersion() { return callString("getOSVersion"); }
std::string CommonFunction::getModelName() { return callString("getModelName"); }

long CommonFunction::getCurrentTime() {
    // J in the signature is Java's 64-bit long, so the call goes through callLong rather than one
    // of the helpers above.
    return static_cast<long>(jni::StaticCall(kJavaClass, "getCurrentTime", "()J").callLong());
}

bool CommonFunction::isAppInstalled(const std::string& urlScheme) {
    return callBool("isAppInstalled", "(Ljava/lang/String;)Z", urlScheme);
}

bool CommonFunction::isTablet() { return callBool("isTablet", "()Z"); }

void CommonFunction::setCommonCallback(CommonCallback callback) {
    // The slot is filled before the native is registered, so the first event Java sends already
    // finds its callback. Passing null turns delivery off while the native stays registered.
    commonCallback = callback;
    const JNINativeMethod methods[] = {
        {const_cast<char*>("onCommonCallback"), const_cast<char*>(kTwoStrings),
         reinterpret_cast<void*>(&onCommonCallback)},
    };
    registerNatives(methods);
}

void CommonFunction::scheduleNotification(const std::string& text, const std::string& tag, int minutes, int seconds,
                                          bool repeat, int extra) {
    // IIZI stands for minutes, seconds, repeat and extra, in that order. Minutes and seconds
    // travel separately: 2 and 30 reach Java as two ints, not as 150 seconds.
    callVoid("scheduleNotification", "(Ljava/lang/String;Ljava/lang/String;IIZI)V", text, tag, minutes, seconds, repeat,
             extra);
}

bool CommonFunction::isNotificationScheduled(const std::string& tag) {
    return callBool("isNotificationScheduled", "(Ljava/lang/String;)Z", tag);
}

// The text comes back exactly as Java built it; nothing here parses it.
std::string CommonFunction::getScheduledNotifications() { return callString("getScheduledNotifications"); }
void CommonFunction::cancelNotification(const std::string& tag) { callVoid("cancelNotification", kString, tag); }
void CommonFunction::cancelAllNotifications() { callVoid("cancelAllNotifications", kNoArgs); }

void CommonFunction::initGameShare() { callVoid("initGameShare", kNoArgs); }

void CommonFunction::setGameShareInfo(const char* title, const char* text, const char* url, const char* image) {
    // A null string reaches Java as an empty one, because StaticCall::arg replaces it.
    callVoid("setGameShareInfo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title,
             text, url, image);
}

void CommonFunction::setGameShareInfo(const char* title, const char* text, const char* url, const char* image,
                                      int quality) {
    callVoid("setGameShareInfo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", title,
             text, url, image, quality);
}

void CommonFunction::showGameShare() { callVoid("showGameShare", kNoArgs); }
void CommonFunction::showGameShareMail() { callVoid("showGameShareMail", kNoArgs); }
void CommonFunction::showGameShareTwitter() { callVoid("showGameShareTwitter", kNoArgs); }
void CommonFunction::showGameShareFacebook() { callVoid("showGameShareFacebook", kNoArgs); }
void CommonFunction::showGameShareLine() { callVoid("showGameShareLine", kNoArgs); }
void CommonFunction::showGameShareInstagram() { callVoid("showGameShareInstagram", kNoArgs); }

void CommonFunction::initGameCenter() { callVoid("initGameCenter", kNoArgs); }
void CommonFunction::signInGooglePlayServices() { callVoid("signInGooglePlayServices", kNoArgs); }
void CommonFunction::signOutGooglePlayServices() { callVoid("signOutGooglePlayServices", kNoArgs); }
bool CommonFunction::isSignedInGooglePlayServices() { return callBool("isSignedInGooglePlayServices", "()Z"); }
void CommonFunction::showLeaderboard(const char* id) { callVoid("showLeaderboard", kString, id); }

// The Java method takes the score first.
void CommonFunction::sendLeaderboard(const char* id, int score) {
    // The arguments travel as untyped jvalues, so passing id first would make Java take a string
    // reference for the score.
    callVoid("sendLeaderboard", "(ILjava/lang/String;)V", score, id);
}

void CommonFunction::showAchievements() { callVoid("showAchievements", kNoArgs); }

void CommonFunction::sendAchievement(const char* id, float progress) {
    // Progress is handed over unchanged; no range is enforced on this side.
    callVoid("sendAchievement", "(Ljava/lang/String;F)V", id, progress);
}

void CommonFunction::initAmazon(const char* key, bool flag) {
    callVoid("initAmazon", "(Ljava/lang/String;Z)V", key, flag);
}

void CommonFunction::showAmazon() { callVoid("showAmazon", kNoArgs); }
void CommonFunction::hideAmazon() { callVoid("hideAmazon", kNoArgs); }
void CommonFunction::showAmazonDialog() { callVoid("showAmazonDialog", kNoArgs); }

void CommonFunction::showDialogAds(const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& ok, const std::string& link) {
    callVoid("showDialogAds",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title,
             message, cancel, ok, link);
}

void CommonFunction::initAdstirBanner(const char* id) { callVoid("initAdstirBanner", kString, id); }

void CommonFunction::createAdstirBanner(int index, float x, float y, float w, float h, float sx, float sy, float gx,
                                        float gy, const std::string& position) {
    // The eight Fs are x, y, w, h, sx, sy, gx and gy. A float added to or removed from the C++
    // side needs the same change in this run of letters, or the method is not found.
    callVoid("createAdstirBanner", "(IFFFFFFFFLjava/lang/String;)V", index, x, y, w, h, sx, sy, gx, gy, position);
}

void CommonFunction::showAdstirBanner(int index) { callVoid("showAdstirBanner", kInt, index); }
void CommonFunction::hideAdstirBanner(int index) { callVoid("hideAdstirBanner", kInt, index); }

void CommonFunction::initAdstirInterstitial(const char* id, std::vector<int> list) {
    // The list becomes a Java int array, and an empty list becomes an array of length 0, not null.
    callVoid("initAdstirInterstitial", "(Ljava/lang/String;[I)V", id, list);
}

void CommonFunction::createAdstirInterstitial(int spot) { callVoid("createAdstirInterstitial", kInt, spot); }
void CommonFunction::showAdstirInterstitial(int spot) { callVoid("showAdstirInterstitial", kInt, spot); }
void CommonFunction::initAdGenerationBanner() { callVoid("initAdGenerationBanner", kNoArgs); }

void CommonFunction::createAdGenerationBanner(int index, const char* unit, float x, float y, float w, float h, float sx,
                                              float sy, float gx, float gy, const std::string& position) {
    // Unlike the Adstir version, a unit string sits between the index and the eight floats, so the
    // two signatures are not interchangeable.
    callVoid("createAdGenerationBanner", "(ILjava/lang/String;FFFFFFFFLjava/lang/String;)V", index, unit, x, y, w, h,
             sx, sy, gx, gy, position);
}

void CommonFunction::showAdGenerationBanner(int index) { callVoid("showAdGenerationBanner", kInt, index); }
void CommonFunction::hideAdGenerationBanner(int index) { callVoid("hideAdGenerationBanner", kInt, index); }
void CommonFunction::initAID(const char* id) { callVoid("initAID", kString, id); }
// Loading and showing are separate requests: startAIDLoading does not open the dialog, at least
// not from this side.
void CommonFunction::startAIDLoading() { callVoid("startAIDLoading", kNoArgs); }
void CommonFunction::stopAIDLoading() { callVoid("stopAIDLoading", kNoArgs); }
void CommonFunction::showAIDDialog() { callVoid("showAIDDialog", kNoArgs); }
void CommonFunction::initNend() { callVoid("initNend", kNoArgs); }

// The Java side names this one "init".
void CommonFunction::createNendInterstitial(const char* key, const char* spot) {
    callVoid("initNendInterstitial", kTwoStrings, key, spot);
}

void CommonFunction::showNendInterstitial() { callVoid("showNendInterstitial", kNoArgs); }

void CommonFunction::createNendFullBoard(const char* key, const char* spot) {
    callVoid("createNendFullBoard", kTwoStrings, key, spot);
}

void CommonFunction::showNendFullBoard(const char* spot) { callVoid("showNendFullBoard", kString, spot); }
void CommonFunction::initImobile(const char* id1, const char* id2) { callVoid("initImobile", kTwoStrings, id1, id2); }
void CommonFunction::createImobile(const char* spot) { callVoid("createImobile", kString, spot); }
void CommonFunction::showImobile(const char* spot) { callVoid("showImobile", kString, spot); }

// The Java side names this one after the interstitial.
bool CommonFunction::isImobileShowing() { return callBool("isImobileInterstitialShowing", "()Z"); }

void CommonFunction::setAdsVideoCallback(VoidCallback ready, VoidCallback started, VoidCallback reward,
                                         VoidCallback closed) {
    // All four slots are replaced together. A caller who wants to change one must pass the other
    // three again, since a null clears its slot.
    videoReadyCallback = ready;
    videoStartedCallback = started;
    videoRewardCallback = reward;
    videoClosedCallback = closed;
    // The table can be a local, as the JVM reads it during RegisterNatives and keeps no pointer to
    // it. The casts are there because the JDK's header declares the name and signature as plain
    // char*.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("onAdsVideoReady"), const_cast<char*>(kNoArgs), reinterpret_cast<void*>(&onAdsVideoReady)},
        {const_cast<char*>("onAdsVideoStarted"), const_cast<char*>(kNoArgs),
         reinterpret_cast<void*>(&onAdsVideoStarted)},
        {const_cast<char*>("onAdsVideoReward"), const_cast<char*>(kNoArgs), reinterpret_cast<void*>(&onAdsVideoReward)},
        {const_cast<char*>("onAdsVideoClosed"), const_cast<char*>(kNoArgs), reinterpret_cast<void*>(&onAdsVideoClosed)},
    };
    registerNatives(methods);
}

void CommonFunction::initAdfurikunVideo(const char* id) { callVoid("initAdfurikunVideo", kString, id); }
// The answer is Java's state at this moment; showAdfurikunVideo does not check it, so a caller who
// cares asks first.
bool CommonFunction::isAdfurikunVideoReady() { return callBool("isAdfurikunVideoReady", "()Z"); }
void CommonFunction::showAdfurikunVideo() { callVoid("showAdfurikunVideo", kNoArgs); }
void CommonFunction::initSmaadVideo(const char* id1, const char* id2) {
    callVoid("initSmaadVideo", kTwoStrings, id1, id2);
}
bool CommonFunction::isSmaadVideoReady() { return callBool("isSmaadVideoReady", "()Z"); }
void CommonFunction::showSmaadVideo() { callVoid("showSmaadVideo", kNoArgs); }

// No status bar overlaps the game on this platform.
float CommonFunction::getStatusBar() { return 0; }

void CommonFunction::setShareCallback(VoidCallback callback) {
    // Only success is reported through this slot; no native here tells the game of a share that
    // was cancelled or failed.
    shareCallback = callback;
    const JNINativeMethod methods[] = {
        {const_cast<char*>("onShareSuccess"), const_cast<char*>(kNoArgs), reinterpret_cast<void*>(&onShareSuccess)},
    };
    registerNatives(methods);
}

void CommonFunction::showWebSite(const std::string& url) { callVoid("showWebSite", kString, url); }
