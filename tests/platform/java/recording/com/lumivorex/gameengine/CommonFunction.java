// A recording stand-in for the application's Java side, for the bridge tests.
// Every bridge method records its call as one line, name(arguments), with
// strings quoted and every character outside printable ASCII written as its
// code point ({U+1F600}), so that a test sees exactly what arrived. Results
// and exceptions are set per method name; fire() calls the native callbacks.
package com.lumivorex.gameengine;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

public final class CommonFunction {
    private CommonFunction() {}

    private static final List<String> CALLS = new ArrayList<>();
    private static final Map<String, String> RESULTS = new HashMap<>();
    private static final Set<String> THROWING = new HashSet<>();

    // ---- control, for the tests -----------------------------------------------

    public static synchronized void reset() {
        CALLS.clear();
        RESULTS.clear();
        THROWING.clear();
    }

    // Every call recorded since the last take, one per line.
    public static synchronized String takeCalls() {
        String all = String.join("\n", CALLS);
        CALLS.clear();
        return all;
    }

    public static synchronized void willReturn(String method, String result) { RESULTS.put(method, result); }
    public static synchronized void willThrow(String method) { THROWING.add(method); }

    // Calls a native callback ("onShareSuccess", ..., "onCommonCallback" with
    // a and b) on a new Java thread and waits for it, or on the caller's thread.
    public static void fire(String callback, String a, String b, boolean onNewThread) throws InterruptedException {
        Runnable call = () -> {
            switch (callback) {
                case "onCommonCallback": onCommonCallback(a, b); break;
                case "onAdsVideoReady": onAdsVideoReady(); break;
                case "onAdsVideoStarted": onAdsVideoStarted(); break;
                case "onAdsVideoReward": onAdsVideoReward(); break;
                case "onAdsVideoClosed": onAdsVideoClosed(); break;
                case "onShareSuccess": onShareSuccess(); break;
                default: throw new IllegalArgumentException(callback);
            }
        };
        if (!onNewThread) {
            call.run();
            return;
        }
        Thread t = new Thread(call, "java-callback");
        t.start();
        t.join();
    }

    public static native void onCommonCallback(String name, String value);
    public static native void onAdsVideoReady();
    public static native void onAdsVideoStarted();
    public static native void onAdsVideoReward();
    public static native void onAdsVideoClosed();
    public static native void onShareSuccess();

    // ---- recording ------------------------------------------------------------

    private static String show(Object value) {
        if (value instanceof String) {
            StringBuilder out = new StringBuilder("\"");
            ((String) value).codePoints().forEach(c -> {
                if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') out.appendCodePoint(c);
                else out.append(String.format("{U+%X}", c));
            });
            return out.append('"').toString();
        }
        if (value instanceof int[]) return java.util.Arrays.toString((int[]) value);
        return String.valueOf(value);
    }

    private static synchronized String call(String method, Object... args) {
        List<String> shown = new ArrayList<>();
        for (Object a : args) shown.add(show(a));
        CALLS.add(method + "(" + String.join(", ", shown) + ")");
        if (THROWING.contains(method)) throw new IllegalStateException(method + " fails on purpose");
        return RESULTS.get(method);
    }

    private static String text(String result) { return result == null ? "" : result; }
    private static boolean flag(String result) { return Boolean.parseBoolean(result); }

    // ---- the bridge's methods -------------------------------------------------

    public static String getPackageName() { return text(call("getPackageName")); }
    public static String getPackageVersion() { return text(call("getPackageVersion")); }
    public static String getOSVersion() { return text(call("getOSVersion")); }
    public static String getModelName() { return text(call("getModelName")); }

    public static long getCurrentTime() {
        String r = call("getCurrentTime");
        return r == null ? 0 : Long.parseLong(r);
    }

    public static boolean isAppInstalled(String scheme) { return flag(call("isAppInstalled", scheme)); }
    public static boolean isTablet() { return flag(call("isTablet")); }

    public static void scheduleNotification(String text, String tag, int minutes, int seconds, boolean repeat,
                                            int extra) {
        call("scheduleNotification", text, tag, minutes, seconds, repeat, extra);
    }

    public static boolean isNotificationScheduled(String tag) { return flag(call("isNotificationScheduled", tag)); }
    public static String getScheduledNotifications() { return text(call("getScheduledNotifications")); }
    public static void cancelNotification(String tag) { call("cancelNotification", tag); }
    public static void cancelAllNotifications() { call("cancelAllNotifications"); }

    public static void initGameShare() { call("initGameShare"); }
    public static void setGameShareInfo(String title, String text, String url, String image) {
        call("setGameShareInfo", title, text, url, image);
    }
    public static void setGameShareInfo(String title, String text, String url, String image, int quality) {
        call("setGameShareInfo", title, text, url, image, quality);
    }
    public static void showGameShare() { call("showGameShare"); }
    public static void showGameShareMail() { call("showGameShareMail"); }
    public static void showGameShareTwitter() { call("showGameShareTwitter"); }
    public static void showGameShareFacebook() { call("showGameShareFacebook"); }
    public static void showGameShareLine() { call("showGameShareLine"); }
    public static void showGameShareInstagram() { call("showGameShareInstagram"); }

    public static void initGameCenter() { call("initGameCenter"); }
    public static void signInGooglePlayServices() { call("signInGooglePlayServices"); }
    public static void signOutGooglePlayServices() { call("signOutGooglePlayServices"); }
    public static boolean isSignedInGooglePlayServices() { return flag(call("isSignedInGooglePlayServices")); }
    public static void showLeaderboard(String id) { call("showLeaderboard", id); }
    public static void sendLeaderboard(int score, String id) { call("sendLeaderboard", score, id); }
    public static void showAchievements() { call("showAchievements"); }
    public static void sendAchievement(String id, float progress) { call("sendAchievement", id, progress); }

    public static void initAmazon(String key, boolean flag) { call("initAmazon", key, flag); }
    public static void showAmazon() { call("showAmazon"); }
    public static void hideAmazon() { call("hideAmazon"); }
    public static void showAmazonDialog() { call("showAmazonDialog"); }
    public static void showDialogAds(String title, String message, String cancel, String ok, String link) {
        call("showDialogAds", title, message, cancel, ok, link);
    }
    public static void initAdstirBanner(String id) { call("initAdstirBanner", id); }
    public static void createAdstirBanner(int index, float x, float y, float w, float h, float sx, float sy,
                                          float gx, float gy, String position) {
        call("createAdstirBanner", index, x, y, w, h, sx, sy, gx, gy, position);
    }
    public static void showAdstirBanner(int index) { call("showAdstirBanner", index); }
    public static void hideAdstirBanner(int index) { call("hideAdstirBanner", index); }
    public static void initAdstirInterstitial(String id, int[] spots) { call("initAdstirInterstitial", id, spots); }
    public static void createAdstirInterstitial(int spot) { call("createAdstirInterstitial", spot); }
    public static void showAdstirInterstitial(int spot) { call("showAdstirInterstitial", spot); }
    public static void initAdGenerationBanner() { call("initAdGenerationBanner"); }
    public static void createAdGenerationBanner(int index, String unit, float x, float y, float w, float h,
                                                float sx, float sy, float gx, float gy, String position) {
        call("createAdGenerationBanner", index, unit, x, y, w, h, sx, sy, gx, gy, position);
    }
    public static void showAdGenerationBanner(int index) { call("showAdGenerationBanner", index); }
    public static void hideAdGenerationBanner(int index) { call("hideAdGenerationBanner", index); }
    public static void initAID(String id) { call("initAID", id); }
    public static void startAIDLoading() { call("startAIDLoading"); }
    public static void stopAIDLoading() { call("stopAIDLoading"); }
    public static void showAIDDialog() { call("showAIDDialog"); }
    public static void initNend() { call("initNend"); }
    public static void initNendInterstitial(String key, String spot) { call("initNendInterstitial", key, spot); }
    public static void showNendInterstitial() { call("showNendInterstitial"); }
    public static void createNendFullBoard(String key, String spot) { call("createNendFullBoard", key, spot); }
    public static void showNendFullBoard(String spot) { call("showNendFullBoard", spot); }
    public static void initImobile(String id1, String id2) { call("initImobile", id1, id2); }
    public static void createImobile(String spot) { call("createImobile", spot); }
    public static void showImobile(String spot) { call("showImobile", spot); }
    public static boolean isImobileInterstitialShowing() { return flag(call("isImobileInterstitialShowing")); }
    public static void initAdfurikunVideo(String id) { call("initAdfurikunVideo", id); }
    public static boolean isAdfurikunVideoReady() { return flag(call("isAdfurikunVideoReady")); }
    public static void showAdfurikunVideo() { call("showAdfurikunVideo"); }
    public static void initSmaadVideo(String id1, String id2) { call("initSmaadVideo", id1, id2); }
    public static boolean isSmaadVideoReady() { return flag(call("isSmaadVideoReady")); }
    public static void showSmaadVideo() { call("showSmaadVideo"); }
    public static void showWebSite(String url) { call("showWebSite", url); }
}
