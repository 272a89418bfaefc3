// The desktop Java side's ad networks (AdGeneration banners, nend full board,
// i-mobile interstitial, Adfurikun rewarded video) have no SDK to draw them:
// they ask the game to draw them in the engine's system overlay through
// native methods, and hear back through CommonFunction.onAdOverlayEvent
// (network, "closed" or "finished") when the player closes a full-screen ad
// or a video's countdown ends. Their fill and video length are the plugin
// kit's stand-in settings (plugins/ad_fill.h), drawn here so that both kits
// follow one configuration.
//
//   jni::registerAdOverlayNatives(env, commonFunctionClass);  // at the Java side's start
#pragma once

#include <jni.h>

namespace jni {

void registerAdOverlayNatives(JNIEnv* env, jclass commonFunction);

}  // namespace jni
