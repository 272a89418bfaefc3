// The application's Java side on the desktop: the static methods the native
// game calls through JNI, and the native callbacks it calls back. Settings come
// as system properties from the native start-up (heartline.packageName,
// heartline.packageVersion, heartline.writableDir, heartline.frameWidth,
// heartline.frameHeight, heartline.timeScale, heartline.opener,
// heartline.notifier); an empty opener or notifier means "log only".
//
// Notifications are logged when scheduled, run on a wall-clock timer (the
// delay divided by heartline.timeScale) and go to notify-send when it is
// there, else to the log. Shares are written to a file in the writable directory and their
// link (or a mailto: address) is handed to the desktop's opener. The rewarded
// video is always ready and reports started, reward and closed from a thread.
package com.lumivorex.gameengine;

import java.io.IOException;
import java.net.URI;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Instant;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;

public final class CommonFunction {
    private CommonFunction() {}

    // ---- native side -------------------------------------------------------

    public static native void onCommonCallback(String name, String value);
    public static native void onAdsVideoReady();
    public static native void onAdsVideoStarted();
    public static native void onAdsVideoReward();
    public static native void onAdsVideoClosed();
    public static native void onShareSuccess();
    private static native void nativeLog(String line);

    // One line in the game's log; standard error when the game gave no log.
    static void log(String line) {
        try {
            nativeLog("CommonFunction: " + line);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("CommonFunction: " + line);
        }
    }

    private static String setting(String name, String fallback) {
        return System.getProperty("heartline." + name, fallback);
    }

    private static double numberSetting(String name, double fallback) {
        try {
            return Double.parseDouble(setting(name, ""));
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    // Native callbacks never run on the caller's stack: the phone's Java side
    // answers later, from its own threads, and the game is built for that.
    private static void later(long delayMillis, Runnable task) {
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(delayMillis);
                task.run();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            } catch (UnsatisfiedLinkError e) {
                log("no native callback registered: " + e.getMessage());
            }
        }, "heartline-callback");
        t.setDaemon(true);
        t.start();
    }

    // ---- device facts ------------------------------------------------------

    public static String getPackageName() { return setting("packageName", ""); }
    public static String getPackageVersion() { return setting("packageVersion", ""); }

    public static String getOSVersion() {
        return System.getProperty("os.name") + " " + System.getProperty("os.version");
    }

    public static String getModelName() {
        try {
            String name = Files.readString(Paths.get("/sys/devices/virtual/dmi/id/product_name")).trim();
            if (!name.isEmpty()) return name;
        } catch (IOException | SecurityException e) {
            // Not every machine tells its model; the architecture still names the device class.
        }
        return System.getProperty("os.arch");
    }

    public static long getCurrentTime() { return System.currentTimeMillis(); }

    private static final Pattern SCHEME = Pattern.compile("[A-Za-z][A-Za-z0-9+.-]*");

    // Callers pass "scheme://" or "scheme:" or the bare scheme.
    public static boolean isAppInstalled(String urlScheme) {
        String scheme = urlScheme.replaceFirst(":(//)?$", "");
        if (!SCHEME.matcher(scheme).matches()) return false;
        String handler = runForOutput(List.of("xdg-mime", "query", "default", "x-scheme-handler/" + scheme));
        return handler != null && !handler.isBlank();
    }

    // A frame less than 1.5 times as tall as it is wide is a tablet's shape.
    public static boolean isTablet() {
        double w = numberSetting("frameWidth", 0);
        double h = numberSetting("frameHeight", 0);
        return w > 0 && h / w < 1.5;
    }

    // ---- notifications -----------------------------------------------------

    private static final class Pending {
        final String text;
        final long dueMillis;
        final ScheduledFuture<?> future;

        Pending(String text, long dueMillis, ScheduledFuture<?> future) {
            this.text = text;
            this.dueMillis = dueMillis;
            this.future = future;
        }
    }

    private static final ScheduledExecutorService TIMER = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "heartline-notifications");
        t.setDaemon(true);
        return t;
    });
    private static final Map<String, Pending> PENDING = new TreeMap<>();
    private static final DateTimeFormatter TIME =
            DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss").withZone(ZoneId.systemDefault());

    // The delay is game time; a game running faster than the wall clock
    // (heartline.timeScale) sees its reminders as much sooner.
    public static void scheduleNotification(String text, String tag, int minutes, int seconds, boolean repeat,
                                            int extra) {
        double scale = Math.max(numberSetting("timeScale", 1), 1e-6);
        long delayMillis = Math.max(0, Math.round((minutes * 60.0 + seconds) * 1000 / scale));
        synchronized (PENDING) {
            cancel(tag);
            Runnable deliver = () -> deliver(tag, text, repeat);
            ScheduledFuture<?> future = repeat && delayMillis > 0
                    ? TIMER.scheduleAtFixedRate(deliver, delayMillis, delayMillis, TimeUnit.MILLISECONDS)
                    : TIMER.schedule(deliver, delayMillis, TimeUnit.MILLISECONDS);
            PENDING.put(tag, new Pending(text, System.currentTimeMillis() + delayMillis, future));
        }
        log("notification [" + tag + "] scheduled in " + minutes + " min " + seconds + " s: " + text);
    }

    private static void deliver(String tag, String text, boolean repeat) {
        if (!repeat) {
            synchronized (PENDING) {
                PENDING.remove(tag);
            }
        }
        String notifier = setting("notifier", "notify-send");
        boolean shown = !notifier.isEmpty() && hasDesktopSession()
                && run(List.of(notifier, "--app-name=Heartline", "--", "Heartline", text));
        log("notification [" + tag + "]" + (shown ? " shown on the desktop" : "") + ": " + text);
    }

    public static boolean isNotificationScheduled(String tag) {
        synchronized (PENDING) {
            return PENDING.containsKey(tag);
        }
    }

    public static String getScheduledNotifications() {
        List<String> lines = new ArrayList<>();
        synchronized (PENDING) {
            PENDING.entrySet().stream()
                    .sorted((a, b) -> Long.compare(a.getValue().dueMillis, b.getValue().dueMillis))
                    .forEach(e -> lines.add(e.getKey() + " at "
                            + TIME.format(Instant.ofEpochMilli(e.getValue().dueMillis)) + ": " + e.getValue().text));
        }
        return lines.isEmpty() ? "no notifications scheduled" : lines.size() + " scheduled: " + String.join(" | ", lines);
    }

    public static void cancelNotification(String tag) {
        synchronized (PENDING) {
            cancel(tag);
        }
    }

    public static void cancelAllNotifications() {
        synchronized (PENDING) {
            PENDING.values().forEach(p -> p.future.cancel(false));
            PENDING.clear();
        }
    }

    private static void cancel(String tag) {
        Pending old = PENDING.remove(tag);
        if (old != null) old.future.cancel(false);
    }

    // ---- sharing -----------------------------------------------------------

    private static String shareTitle = "", shareText = "", shareUrl = "", shareImage = "";

    public static void initGameShare() { log("share ready"); }

    public static synchronized void setGameShareInfo(String title, String text, String url, String image) {
        shareTitle = title;
        shareText = text;
        shareUrl = url;
        shareImage = image;
    }

    public static void setGameShareInfo(String title, String text, String url, String image, int quality) {
        setGameShareInfo(title, text, url, image);
    }

    public static void showGameShare() { share("share", shareUrl); }
    public static void showGameShareTwitter() { share("Twitter", shareUrl); }
    public static void showGameShareFacebook() { share("Facebook", shareUrl); }
    public static void showGameShareLine() { share("LINE", shareUrl); }
    public static void showGameShareInstagram() { share("Instagram", shareUrl); }

    public static void showGameShareMail() {
        share("mail", "mailto:?subject=" + mailEncode(shareTitle) + "&body=" + mailEncode(shareText));
    }

    private static String mailEncode(String text) {
        return URLEncoder.encode(text, StandardCharsets.UTF_8).replace("+", "%20");
    }

    private static synchronized void share(String where, String link) {
        Path file = Paths.get(setting("writableDir", "."), "share.txt");
        String body = "to: " + where + "\ntitle: " + shareTitle + "\ntext: " + shareText + "\nlink: " + shareUrl
                + "\npicture: " + shareImage + "\n";
        try {
            Files.writeString(file, body, StandardCharsets.UTF_8);
        } catch (IOException e) {
            log("cannot write " + file + ": " + e.getMessage());
            return;
        }
        log("shared to " + where + " in " + file);
        if (link.startsWith("mailto:") || isWebUrl(link)) open(link);
        later(100, CommonFunction::onShareSuccess);
    }

    // ---- web pages and dialogs ---------------------------------------------

    public static void showWebSite(String url) {
        if (isWebUrl(url))
            open(url);
        else
            log("not a web address, not opened: " + url);
    }

    public static void showDialogAds(String title, String message, String cancel, String ok, String link) {
        log("dialog \"" + title + "\": " + message + " [" + cancel + "] [" + ok + " -> " + link + "]");
    }

    private static boolean isWebUrl(String url) {
        try {
            URI uri = new URI(url);
            String scheme = uri.getScheme();
            return ("http".equalsIgnoreCase(scheme) || "https".equalsIgnoreCase(scheme)) && uri.getHost() != null;
        } catch (Exception e) {
            return false;
        }
    }

    private static void open(String target) {
        String opener = setting("opener", "xdg-open");
        if (opener.isEmpty() || !run(List.of(opener, target))) log("would open " + target);
    }

    // ---- game services -----------------------------------------------------

    public static void initGameCenter() { log("initGameCenter"); }
    public static void signInGooglePlayServices() { log("signInGooglePlayServices"); }
    public static void signOutGooglePlayServices() { log("signOutGooglePlayServices"); }
    public static boolean isSignedInGooglePlayServices() { return false; }
    public static void showLeaderboard(String id) { log("showLeaderboard " + id); }
    public static void sendLeaderboard(int score, String id) { log("sendLeaderboard " + id + " " + score); }
    public static void showAchievements() { log("showAchievements"); }
    public static void sendAchievement(String id, float progress) { log("sendAchievement " + id + " " + progress); }

    // ---- ad networks ---------------------------------------------------------

    public static void initAmazon(String key, boolean flag) { log("initAmazon"); }
    public static void showAmazon() { log("showAmazon"); }
    public static void hideAmazon() { log("hideAmazon"); }
    public static void showAmazonDialog() { log("showAmazonDialog"); }
    public static void initAdstirBanner(String id) { log("initAdstirBanner"); }

    public static void createAdstirBanner(int index, float x, float y, float w, float h, float sx, float sy, float gx,
                                          float gy, String position) {
        log("createAdstirBanner " + index + " at " + x + "," + y + " size " + w + "x" + h + " " + position);
    }

    public static void showAdstirBanner(int index) { log("showAdstirBanner " + index); }
    public static void hideAdstirBanner(int index) { log("hideAdstirBanner " + index); }
    public static void initAdstirInterstitial(String id, int[] spots) {
        log("initAdstirInterstitial spots " + Arrays.toString(spots));
    }
    public static void createAdstirInterstitial(int spot) { log("createAdstirInterstitial " + spot); }
    public static void showAdstirInterstitial(int spot) { log("showAdstirInterstitial " + spot); }
    public static void initAdGenerationBanner() { log("initAdGenerationBanner"); }

    public static void createAdGenerationBanner(int index, String unit, float x, float y, float w, float h, float sx,
                                                float sy, float gx, float gy, String position) {
        log("createAdGenerationBanner " + index + " at " + x + "," + y + " size " + w + "x" + h + " " + position);
    }

    public static void showAdGenerationBanner(int index) { log("showAdGenerationBanner " + index); }
    public static void hideAdGenerationBanner(int index) { log("hideAdGenerationBanner " + index); }
    public static void initAID(String id) { log("initAID"); }
    public static void startAIDLoading() { log("startAIDLoading"); }
    public static void stopAIDLoading() { log("stopAIDLoading"); }
    public static void showAIDDialog() { log("showAIDDialog"); }
    public static void initNend() { log("initNend"); }
    public static void initNendInterstitial(String key, String spot) { log("initNendInterstitial"); }
    public static void showNendInterstitial() { log("showNendInterstitial"); }
    public static void createNendFullBoard(String key, String spot) { log("createNendFullBoard"); }
    public static void showNendFullBoard(String spot) { log("showNendFullBoard"); }
    public static void initImobile(String id1, String id2) { log("initImobile"); }
    public static void createImobile(String spot) { log("createImobile"); }
    public static void showImobile(String spot) { log("showImobile"); }
    public static boolean isImobileInterstitialShowing() { return false; }

    public static void initAdfurikunVideo(String id) {
        log("initAdfurikunVideo");
        later(200, CommonFunction::onAdsVideoReady);
    }

    public static boolean isAdfurikunVideoReady() { return true; }

    public static void showAdfurikunVideo() {
        log("showAdfurikunVideo: playing");
        later(300, () -> {
            onAdsVideoStarted();
            sleep(1000);
            onAdsVideoReward();
            sleep(200);
            onAdsVideoClosed();
        });
    }

    public static void initSmaadVideo(String id1, String id2) { log("initSmaadVideo"); }
    public static boolean isSmaadVideoReady() { return false; }
    public static void showSmaadVideo() { log("showSmaadVideo"); }

    // ---- desktop helpers -----------------------------------------------------

    private static void sleep(long millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static boolean hasDesktopSession() {
        return System.getenv("DISPLAY") != null || System.getenv("WAYLAND_DISPLAY") != null;
    }

    // Starts a program with its arguments, no shell; true when it started.
    private static boolean run(List<String> command) {
        try {
            new ProcessBuilder(command).redirectErrorStream(true)
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
            return true;
        } catch (IOException e) {
            return false;
        }
    }

    // The program's standard output, or null when it did not run within two seconds.
    private static String runForOutput(List<String> command) {
        try {
            Process p = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.DISCARD).start();
            if (!p.waitFor(2, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                return null;
            }
            return new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return null;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return null;
        }
    }

}
