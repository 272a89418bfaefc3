// The overlay natives of the desktop Java side's ad networks; see java_ad_overlays.h.
#include "desktop/java_ad_overlays.h"

#include <map>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scene/overlay.h"
#include "platform/jni_call.h"
#include "platform/jni_runtime.h"
#include "platform/jni_strings.h"
#include "plugins/ad_fill.h"
#include "plugins/ad_views.h"

namespace jni {
namespace {

// Lets the Java side put banners, full-screen ads, videos and a two-button dialog into the
// engine's overlay. Banners stay in a shared map, keyed by network and index, until Java hides
// them. The other views are not recorded here: each is removed by its own callback, which then
// reports the outcome through tellJava. Those three are refused while the overlay is already
// covered; banners are not.
constexpr const char* kJavaClass = "com/lumivorex/gameengine/CommonFunction";
constexpr int kBannerZ = 0;
constexpr int kFullScreenZ = 100;

// The map is allocated once and never freed, so no banner node is released by static destruction
// at process exit. Its reference keeps a banner's pointer valid until adHideBanner erases the
// entry.
std::map<std::string, eng::RefPtr<eng::Node>>& banners() {
    static auto* shown = new std::map<std::string, eng::RefPtr<eng::Node>>();
    return *shown;
}

void tellJava(const std::string& network, const char* event) {
    StaticCall(kJavaClass, "onAdOverlayEvent", "(Ljava/lang/String;Ljava/lang/String;)V")
        .arg(network)
        .arg(event)
        .callVoid();
}

// Its close button may be what called: the view lives until the frame ends.
void takeDown(eng::Node* view) {
    // This must come before remove, which may drop the last other reference. The callers still
    // read their captured network after this returns, so the closure holding it has to survive.
    view->retain();
    view->autorelease();
    eng::Overlay::instance().remove(view);
}

jboolean JNICALL adFills(JNIEnv*, jclass) { return plugin::nextLoadFills() ? JNI_TRUE : JNI_FALSE; }
jfloat JNICALL adVideoSeconds(JNIEnv*, jclass) { return plugin::videoSeconds(); }

// x, y: the banner's centre in design units.
jboolean JNICALL adShowBanner(JNIEnv* env, jclass, jstring jnetwork, jint index, jfloat x, jfloat y, jfloat w,
                              jfloat h) {
    const std::string network = toUtf8(env, jnetwork);
    // adHideBanner must build the same key: network "a" with index 2 gives "a 2".
    const std::string key = network + " " + std::to_string(index);
    // A repeated show succeeds but ignores the new position and size; to move a banner, hide it
    // first.
    if (banners().count(key)) return JNI_TRUE;
    eng::Node* view = plugin::ad_views::banner(network, {w, h});
    // Half the height is taken off the centre to get the bottom edge: y 100 with h 50 gives 75.
    view->setPosition({x, y - h / 2});
    banners()[key] = eng::RefPtr<eng::Node>(view);
    eng::Overlay::instance().add(view, kBannerZ, false);
    return JNI_TRUE;
}

void JNICALL adHideBanner(JNIEnv* env, jclass, jstring jnetwork, jint index) {
    auto it = banners().find(toUtf8(env, jnetwork) + " " + std::to_string(index));
    if (it == banners().end()) return;
    // Remove first, erase second: erasing invalidates the iterator and drops the reference behind
    // this pointer.
    eng::Overlay::instance().remove(it->second.get());
    banners().erase(it);
}

// False when a full-screen ad is already up: one at a time.
jboolean JNICALL adShowFullScreen(JNIEnv* env, jclass, jstring jnetwork) {
    if (eng::Overlay::instance().isCovering()) return JNI_FALSE;
    const std::string network = toUtf8(env, jnetwork);
    // The callback needs the view's pointer before the view exists, so both share this box, filled
    // once the factory returns. The pointer is raw so that the callback does not own the view it
    // closes.
    auto holder = std::make_shared<eng::Node*>(nullptr);
    eng::Node* view = plugin::ad_views::interstitial(network, [network, holder] {
        takeDown(*holder);
        tellJava(network, "closed");
    });
    *holder = view;
    eng::Overlay::instance().add(view, kFullScreenZ, true);
    return JNI_TRUE;
}

jboolean JNICALL adShowVideo(JNIEnv* env, jclass, jstring jnetwork, jfloat seconds) {
    if (eng::Overlay::instance().isCovering()) return JNI_FALSE;
    const std::string network = toUtf8(env, jnetwork);
    auto holder = std::make_shared<eng::Node*>(nullptr);
    // "finished" leaves the video on screen; only the second callback takes it down.
    eng::Node* view = plugin::ad_views::RewardedVideo::create(
        network, seconds, [network] { tellJava(network, "finished"); },
        [network, holder] {
            takeDown(*holder);
            tellJava(network, "closed");
        });
    *holder = view;
    eng::Overlay::instance().add(view, kFullScreenZ, true);
    return JNI_TRUE;
}

// The Java side's two-button dialog; false while a full-screen ad covers the game.
jboolean JNICALL adShowDialog(JNIEnv* env, jclass, jstring jtitle, jstring jmessage, jstring jcancel, jstring jok) {
    if (eng::Overlay::instance().isCovering()) return JNI_FALSE;
    auto holder = std::make_shared<eng::Node*>(nullptr);
    // Either button closes the dialog, and the answer goes out under the fixed name "dialog" in
    // place of a network.
    eng::Node* view = plugin::ad_views::dialog(toUtf8(env, jtitle), toUtf8(env, jmessage), toUtf8(env, jcancel),
                                               toUtf8(env, jok), [holder](bool accepted) {
                                                   takeDown(*holder);
                                                   tellJava("dialog", accepted ? "accepted" : "cancelled");
                                               });
    *holder = view;
    eng::Overlay::instance().add(view, kFullScreenZ, true);
    return JNI_TRUE;
}

void registerOne(JNIEnv* env, jclass cls, const char* name, const char* signature, void* function) {
    const JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    if (env->RegisterNatives(cls, &method, 1) == JNI_OK) return;
    // A failed registration leaves a Java exception pending, which must be cleared before the next
    // JNI call.
    clearException(env);
    eng::log::warning("Java bridge: cannot register %s.%s", kJavaClass, name);
}

}  // namespace

void registerAdOverlayNatives(JNIEnv* env, jclass cls) {
    registerOne(env, cls, "adFills", "()Z", reinterpret_cast<void*>(&adFills));
    registerOne(env, cls, "adVideoSeconds", "()F", reinterpret_cast<void*>(&adVideoSeconds));
    // JNI does not check a signature against the C++ function, so change both together: IFFFF is
    // the jint index and four jfloats, Z the jboolean result.
    registerOne(env, cls, "adShowBanner", "(Ljava/lang/String;IFFFF)Z", reinterpret_cast<void*>(&adShowBanner));
    registerOne(env, cls, "adHideBanner", "(Ljava/lang/String;I)V", reinterpret_cast<void*>(&adHideBanner));
    registerOne(env, cls, "adShowFullScreen", "(Ljava/lang/String;)Z", reinterpret_cast<void*>(&adShowFullScreen));
    registerOne(env, cls, "adShowVideo", "(Ljava/lang/String;F)Z", reinterpret_cast<void*>(&adShowVideo));
    registerOne(env, cls, "adShowDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z",
                reinterpret_cast<void*>(&adShowDialog));
}

}  // namespace jni
