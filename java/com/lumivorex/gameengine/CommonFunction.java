// The application's Java side on the desktop: the static methods the native
// game calls through JNI, and the native callbacks it calls back. Settings come
// as system properties from the native start-up (heartline.packageName,
// heartline.packageVersion, heartline.writableDir, heartline.frameWidth,
// heartline.frameHeight, heartline.timeScale, heartline.opener,
// heartline.notifier, heartline.icon, heartline.game); an empty opener or
// notifier means "log only", an empty game that a reminder opens nothing.
//
// Notifications are logged when scheduled, delivered when the game's own clock
// (read through native methods) passes their due time, and go to notify-send
// when it is there (its failure logged), else to the log; none is shown while
// the game's window has the focus. Shares are written to a file in the
// writable directory and their link (or a mailto: address) is handed to the
// desktop's opener. The ad networks are drawn by the game in its overlay
// (see the ad networks below).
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
import java.util.concurrent.TimeUnit;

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
    // What the player is told where the desktop cannot do what a phone would
    // ("cannotOpen" with the scheme, "shareSaved" with the picture's path).
    private static native void onDesktopNotice(String what, String detail);

    private static void notice(String what, String detail) {
        try {
            onDesktopNotice(what, detail);
        } catch (UnsatisfiedLinkError e) {
            log("notice " + what + ": " + detail);
        }
    }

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
        // Asked before the first frame: a machine without the file is told
        // without the file system classes and exceptions of a failed read.
        java.io.File product = new java.io.File("/sys/devices/virtual/dmi/id/product_name");
        try {
            String name = product.isFile() ? Files.readString(product.toPath()).trim() : "";
            if (!name.isEmpty()) return name;
        } catch (IOException | SecurityException e) {
            // Not every machine tells its model; the architecture still names the device class.
        }
        return System.getProperty("os.arch");
    }

    public static long getCurrentTime() { return System.currentTimeMillis(); }

    // A URL scheme: a letter, then letters, digits, "+", "-" or ".". Checked by
    // hand, like the stripping in isAppInstalled: the first regular expression sets up
    // the VM's lambda machinery, which costs the start milliseconds.
    private static boolean isScheme(String text) {
        if (text.isEmpty() || !isAsciiLetter(text.charAt(0))) return false;
        for (int i = 1; i < text.length(); i++) {
            char c = text.charAt(i);
            if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
        }
        return true;
    }

    private static boolean isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Answers within milliseconds on the game's main thread: instead of
    // starting xdg-mime (which can take seconds), the handler lists it reads
    // are read directly, once per scheme, and the answer is kept.
    private static final Map<String, Boolean> INSTALLED = new java.util.concurrent.ConcurrentHashMap<>();

    // Callers pass "scheme://" or "scheme:" or the bare scheme.
    public static boolean isAppInstalled(String urlScheme) {
        String scheme = urlScheme;
        if (scheme.endsWith("://")) scheme = scheme.substring(0, scheme.length() - 3);
        else if (scheme.endsWith(":")) scheme = scheme.substring(0, scheme.length() - 1);
        scheme = scheme.toLowerCase(java.util.Locale.ROOT);
        if (!isScheme(scheme)) return false;
        // Two threads asking at once both read the lists; the answers agree.
        Boolean known = INSTALLED.get(scheme);
        if (known == null) {
            known = hasSchemeHandler(scheme);
            INSTALLED.put(scheme, known);
        }
        return known;
    }

    // A desktop entry is named for x-scheme-handler/<scheme> in one of the
    // lists xdg-mime consults: mimeapps.list (user and system) and the
    // applications' mimeinfo.cache and defaults.list. The game's own data
    // folder (heartline.writableDir) is one more XDG data folder, searched
    // before the others: scripts/sibling-app installs the stand-ins of the maker's other
    // apps there, without touching the user's own lists; the game's opener
    // is given the same folder.
    private static boolean hasSchemeHandler(String scheme) {
        String key = "x-scheme-handler/" + scheme + "=";
        List<Path> lists = new ArrayList<>();
        String home = System.getProperty("user.home", "");
        String configHome = envOr("XDG_CONFIG_HOME", home + "/.config");
        String dataHome = envOr("XDG_DATA_HOME", home + "/.local/share");
        lists.add(Paths.get(configHome, "mimeapps.list"));
        for (String dir : envOr("XDG_CONFIG_DIRS", "/etc/xdg").split(":")) lists.add(Paths.get(dir, "mimeapps.list"));
        List<String> dataDirs = new ArrayList<>();
        dataDirs.add(setting("writableDir", "."));
        dataDirs.add(dataHome);
        dataDirs.addAll(Arrays.asList(envOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")));
        for (String dir : dataDirs) {
            for (String name : List.of("mimeapps.list", "mimeinfo.cache", "defaults.list"))
                lists.add(Paths.get(dir, "applications", name));
        }
        for (Path list : lists) {
            try {
                for (String line : Files.readAllLines(list, StandardCharsets.UTF_8)) {
                    String entry = line.strip();
                    if (entry.regionMatches(true, 0, key, 0, key.length()) && entry.length() > key.length()
                            && !entry.substring(key.length()).replace(";", "").isBlank())
                        return true;
                }
            } catch (IOException | RuntimeException e) {
                // A missing or unreadable list names no handler.
            }
        }
        return false;
    }

    private static String envOr(String name, String fallback) {
        String value = System.getenv(name);
        return value == null || value.isEmpty() ? fallback : value;
    }

    // A frame less than 1.5 times as tall as it is wide is a tablet's shape.
    public static boolean isTablet() {
        double w = numberSetting("frameWidth", 0);
        double h = numberSetting("frameHeight", 0);
        return w > 0 && h / w < 1.5;
    }

    // ---- notifications -----------------------------------------------------

    // Reminders are due at GAME time: the game's clock is virtual in headless
    // runs (it moves by frames and skips, not with the wall clock) and runs
    // heartline.timeScale times faster in the window. A timer thread waits on
    // it for the earliest due time and delivers each reminder once the game
    // clock has passed it. The wait ends at least this often: in the window,
    // where the clock moves by itself, an earlier reminder scheduled meanwhile
    // is then seen (without the native clock, this is the poll of the wall
    // clock).
    private static final long POLL_MILLIS = 50;

    private static final class Pending {
        final String text;
        final double intervalSeconds;  // 0: delivered once
        double dueSeconds;

        Pending(String text, double dueSeconds, double intervalSeconds) {
            this.text = text;
            this.dueSeconds = dueSeconds;
            this.intervalSeconds = intervalSeconds;
        }
    }

    private static final class Delivery {
        final String tag;
        final String text;

        Delivery(String tag, String text) {
            this.tag = tag;
            this.text = text;
        }
    }

    private static final Map<String, Pending> PENDING = new TreeMap<>();
    // Made on first use: java.time's set-up is slow in an interpreting VM, and
    // the class loads while the game waits for its first frame.
    private static final class Time {
        static final DateTimeFormatter FORMAT =
                DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss").withZone(ZoneId.systemDefault());
    }

    // The game's clock, from the native side: its now in epoch seconds; the
    // moment the timer waits for (the earliest due time, infinity for none),
    // moved under the PENDING lock at every change of the schedule; and the
    // timer's wait until the clock reaches that moment (true) or limitMillis
    // of real time pass. The moment is read again whenever the clock moves,
    // so a reminder scheduled earlier than the one waited for is not missed.
    private static native double gameClockSeconds();
    private static native void gameClockWakeAt(double epochSeconds);
    private static native boolean gameClockWait(long limitMillis);

    private static volatile boolean gameClockLinked = true;
    private static final long LOADED_MILLIS = System.currentTimeMillis();

    static {
        // A class, not a lambda: the VM's first lambda sets up its whole
        // lambda machinery, which costs tens of milliseconds of the start.
        Thread t = new Thread(new Runnable() {
            @Override
            public void run() {
                deliverWhenDue();
            }
        }, "heartline-notifications");
        t.setDaemon(true);
        t.start();
    }

    private static void noGameClock() {
        gameClockLinked = false;
        log("no game clock registered, reminders follow the wall clock");
    }

    // Without the native clock (a game that did not register it), the wall
    // clock sped up by heartline.timeScale from the moment this class loaded.
    private static double gameNow() {
        if (gameClockLinked) {
            try {
                return gameClockSeconds();
            } catch (UnsatisfiedLinkError e) {
                noGameClock();
            }
        }
        double scale = Math.max(numberSetting("timeScale", 1), 1e-6);
        long now = System.currentTimeMillis();
        return LOADED_MILLIS / 1000.0 + (now - LOADED_MILLIS) / 1000.0 * scale;
    }

    // Called with the PENDING lock held, after every change of PENDING.
    private static void retarget() {
        PENDING.notifyAll();
        if (!gameClockLinked) return;
        double next = PENDING.values().stream().mapToDouble(p -> p.dueSeconds).min().orElse(Double.POSITIVE_INFINITY);
        try {
            gameClockWakeAt(next);
        } catch (UnsatisfiedLinkError e) {
            noGameClock();
        }
    }

    // The delay is game time, counted from the game clock's now.
    public static void scheduleNotification(String text, String tag, int minutes, int seconds, boolean repeat,
                                            int extra) {
        double delay = Math.max(0, minutes * 60.0 + seconds);
        double due = gameNow() + delay;
        synchronized (PENDING) {
            PENDING.put(tag, new Pending(text, due, repeat ? delay : 0));
            retarget();
        }
        log("notification [" + tag + "] scheduled in " + minutes + " min " + seconds + " s: " + text);
    }

    private static void deliverWhenDue() {
        for (;;) {
            try {
                synchronized (PENDING) {
                    while (PENDING.isEmpty()) PENDING.wait();
                }
                if (waitForGameTime()) deliverDue();
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    private static final Object DELIVERING = new Object();

    // What is due by now, delivered. Also called by the native side as the
    // game exits: a headless run may end a few frames after a skip, and what
    // fell due by then is delivered before the process goes, not lost midway.
    private static void deliverDue() {
        synchronized (DELIVERING) {
            for (Delivery d : takeDue(gameNow())) deliver(d.tag, d.text);
        }
    }

    // False when nothing can be due yet.
    private static boolean waitForGameTime() throws InterruptedException {
        if (gameClockLinked) {
            try {
                return gameClockWait(POLL_MILLIS);
            } catch (UnsatisfiedLinkError e) {
                noGameClock();
            }
        }
        synchronized (PENDING) {
            PENDING.wait(POLL_MILLIS);
        }
        return true;
    }

    // The reminders due at now, earliest first. A repeating one comes once
    // however many of its intervals passed (a phone that slept shows one
    // notification) and is next due at its first interval after now.
    private static List<Delivery> takeDue(double now) {
        List<Map.Entry<String, Pending>> due = new ArrayList<>();
        List<Delivery> out = new ArrayList<>();
        synchronized (PENDING) {
            PENDING.entrySet().stream().filter(e -> e.getValue().dueSeconds <= now)
                    .sorted((a, b) -> Double.compare(a.getValue().dueSeconds, b.getValue().dueSeconds))
                    .forEach(due::add);
            for (Map.Entry<String, Pending> e : due) {
                Pending p = e.getValue();
                out.add(new Delivery(e.getKey(), p.text));
                if (p.intervalSeconds > 0)
                    p.dueSeconds += Math.floor((now - p.dueSeconds) / p.intervalSeconds + 1) * p.intervalSeconds;
                else
                    PENDING.remove(e.getKey());
            }
            if (!due.isEmpty()) retarget();
        }
        return out;
    }

    private static native boolean gameWindowFocused();

    private static final String OPEN_ACTION = "default";

    private static boolean windowFocused() {
        try {
            return gameWindowFocused();
        } catch (UnsatisfiedLinkError e) {
            return false;
        }
    }

    // Runs the tool and, when the player chose to open, starts the game
    // (heartline.game) on this data folder with the reminder's tag: the
    // running game comes to the front at that partner, or, when it has quit
    // since, a new one starts there. Then it prints the action, to a game
    // that may be gone (hence no SIGPIPE). The texts are arguments, never
    // part of the script.
    private static final String NOTIFY_SCRIPT =
            "notifier=$1 icon=$2 text=$3 game=$4 data=$5 tag=$6\n"
            + "answer=$(\"$notifier\" --app-name=Heartline --action=default=Open ${icon:+\"--icon=$icon\"}"
            + " -- Heartline \"$text\") || exit $?\n"
            + "if [ \"$answer\" = default ] && [ -n \"$game\" ]; then\n"
            + "  \"$game\" --data-dir \"$data\" --open \"$tag\" </dev/null >/dev/null 2>&1 &\n"
            + "fi\n"
            + "trap '' PIPE\n"
            + "echo \"$answer\"\n";

    // The tool by its path, or found on PATH; null when there is none to run.
    private static Path executable(String name) {
        if (name.contains("/")) return Files.isExecutable(Paths.get(name)) ? Paths.get(name) : null;
        String path = System.getenv("PATH");
        for (String dir : (path == null ? "" : path).split(":")) {
            if (dir.isEmpty()) continue;
            Path candidate = Paths.get(dir, name);
            if (Files.isExecutable(candidate)) return candidate;
        }
        return null;
    }

    // The notification's default action (a click on it; "Open" where the
    // desktop lists actions) opens the game. The tool waits until the
    // notification is closed; its answer is awaited off this thread: a
    // desktop without a notification daemon can keep it waiting for a long
    // time, and the reminders after this one must not wait with it.
    private static void deliver(String tag, String text) {
        String notifier = setting("notifier", "notify-send");
        if (notifier.isEmpty()) {
            log("notification [" + tag + "]: " + text);
            return;
        }
        if (windowFocused()) {
            log("notification [" + tag + "] not shown (the game's window is in front): " + text);
            return;
        }
        Path tool = executable(notifier);
        Process p = null;
        if (tool != null) {
            String data = Paths.get(setting("writableDir", ".")).toAbsolutePath().toString();
            try {
                p = new ProcessBuilder(List.of("/bin/sh", "-c", NOTIFY_SCRIPT, "heartline-reminder", tool.toString(),
                        setting("icon", ""), text, setting("game", ""), data, tag))
                        .redirectError(ProcessBuilder.Redirect.DISCARD).start();
            } catch (IOException e) {
                p = null;
            }
        }
        if (p == null) {
            log("notification [" + tag + "] not shown (" + notifier + " did not start): " + text);
            return;
        }
        final Process shown = p;
        shown.onExit().orTimeout(NOTIFIER_ANSWER_SECONDS, TimeUnit.SECONDS).whenComplete((done, failure) -> {
            if (failure != null) {
                shown.destroyForcibly();
                log("notification [" + tag + "] closed (" + notifier + " gave no answer in "
                        + NOTIFIER_ANSWER_SECONDS + " s): " + text);
            } else if (done.exitValue() != 0) {
                log("notification [" + tag + "] not shown (" + notifier + " exited with status "
                        + done.exitValue() + "): " + text);
            } else {
                log("notification [" + tag + "] shown on the desktop: " + text);
                if (chosenAction(done).equals(OPEN_ACTION)) log("notification [" + tag + "] opened by the player");
            }
        });
    }

    // The first line the tool printed, read only up to a few bytes: the answer is an action's name.
    private static String chosenAction(Process done) {
        try {
            byte[] answer = done.getInputStream().readNBytes(64);
            String text = new String(answer, StandardCharsets.UTF_8);
            int end = text.indexOf('\n');
            return (end < 0 ? text : text.substring(0, end)).trim();
        } catch (IOException e) {
            return "";
        }
    }

    // A notification waiting for the player's choice keeps its tool running;
    // after this long the choice no longer matters.
    private static final long NOTIFIER_ANSWER_SECONDS = 6 * 3600;

    public static boolean isNotificationScheduled(String tag) {
        synchronized (PENDING) {
            return PENDING.containsKey(tag);
        }
    }

    // Due times are the game clock's, the times the game itself shows.
    public static String getScheduledNotifications() {
        List<String> lines = new ArrayList<>();
        synchronized (PENDING) {
            PENDING.entrySet().stream()
                    .sorted((a, b) -> Double.compare(a.getValue().dueSeconds, b.getValue().dueSeconds))
                    .forEach(e -> lines.add(e.getKey() + " at "
                            + Time.FORMAT.format(Instant.ofEpochMilli(Math.round(e.getValue().dueSeconds * 1000)))
                            + ": " + e.getValue().text));
        }
        return lines.isEmpty() ? "no notifications scheduled" : lines.size() + " scheduled: " + String.join(" | ", lines);
    }

    public static void cancelNotification(String tag) {
        synchronized (PENDING) {
            if (PENDING.remove(tag) != null) retarget();
        }
    }

    public static void cancelAllNotifications() {
        synchronized (PENDING) {
            PENDING.clear();
            retarget();
        }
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
        if (!shareImage.isEmpty()) notice("shareSaved", shareImage);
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

    private static String dialogLink = "";

    // Drawn by the game in its overlay, as a phone's system draws it; its
    // answer comes back through onAdOverlayEvent ("dialog"). Headless runs
    // and tests, which show nothing on the desktop, only log it.
    public static synchronized void showDialogAds(String title, String message, String cancel, String ok, String link) {
        log("dialog \"" + title + "\": " + message + " [" + cancel + "] [" + ok + " -> " + link + "]");
        if (setting("opener", "xdg-open").isEmpty()) return;
        try {
            if (adShowDialog(title, message, cancel, ok))
                dialogLink = link;
            else
                log("dialog not shown: a full-screen ad is up");
        } catch (UnsatisfiedLinkError e) {
            log("no overlay for the dialog: " + e.getMessage());
        }
    }

    private static synchronized void dialogAnswered(String event) {
        if ("accepted".equals(event)) showWebSite(dialogLink);
        dialogLink = "";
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

    // Nothing is opened with no opener set (headless runs and tests); an opener
    // that cannot start or that fails (xdg-open finds no program for the
    // scheme) is told to the player.
    private static void open(String target) {
        String opener = setting("opener", "xdg-open");
        if (opener.isEmpty()) {
            log("would open " + target);
            return;
        }
        String scheme = target.contains(":") ? target.substring(0, target.indexOf(':')).toLowerCase() : "";
        try {
            Process p = new ProcessBuilder(List.of(opener, target)).redirectErrorStream(true)
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
            p.onExit().thenAccept(done -> {
                if (done.exitValue() != 0) {
                    log(opener + " could not open a " + scheme + " address (status " + done.exitValue() + ")");
                    notice("cannotOpen", scheme);
                }
            });
        } catch (IOException e) {
            log("cannot start " + opener + ": " + e.getMessage());
            notice("cannotOpen", scheme);
        }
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
    // AdGeneration, nend, i-mobile and Adfurikun have no SDK on the desktop:
    // the game draws them in its overlay, above every scene, through the
    // native methods below, and reports back through onAdOverlayEvent. A
    // load takes the fill the game's stand-in networks are configured with.
    // Without those natives (a game that did not register them) every load
    // fails and is logged.
    private static native boolean adFills();
    private static native float adVideoSeconds();
    private static native boolean adShowBanner(String network, int index, float x, float y, float w, float h);
    private static native void adHideBanner(String network, int index);
    private static native boolean adShowFullScreen(String network);
    private static native boolean adShowVideo(String network, float seconds);
    private static native boolean adShowDialog(String title, String message, String cancel, String ok);

    private static final String ADGENERATION = "AdGeneration";
    private static final String NEND = "nend";
    private static final String IMOBILE = "i-mobile";
    private static final String ADFURIKUN = "Adfurikun";

    private static boolean fills() {
        try {
            return adFills();
        } catch (UnsatisfiedLinkError e) {
            log("no overlay for the ad networks: " + e.getMessage());
            return false;
        }
    }

    // Native callbacks of the video, one after another on one thread, in the
    // order the events happened, never on the caller's stack.
    // Made on the first video event, not while the class loads at start.
    private static final class VideoEvents {
        static final java.util.concurrent.ExecutorService EXECUTOR =
                java.util.concurrent.Executors.newSingleThreadExecutor(r -> {
                    Thread t = new Thread(r, "heartline-video-events");
                    t.setDaemon(true);
                    return t;
                });
    }

    private static void videoEvent(Runnable callback) {
        VideoEvents.EXECUTOR.execute(() -> {
            try {
                callback.run();
            } catch (UnsatisfiedLinkError e) {
                log("no native callback registered: " + e.getMessage());
            }
        });
    }

    private static final Map<Integer, float[]> BANNER_PLACES = new TreeMap<>();
    private static final java.util.Set<Integer> BANNERS_LOADED = new java.util.TreeSet<>();
    private static final java.util.Set<String> FULL_SCREEN_SPOTS = new java.util.TreeSet<>();
    private static boolean imobileShowing = false;
    private static boolean adfurikunReady = false;
    private static boolean adfurikunInited = false;

    public static void initAdGenerationBanner() { log("initAdGenerationBanner"); }

    // x, y: the banner's centre in the game's design units, w x h its size.
    public static synchronized void createAdGenerationBanner(int index, String unit, float x, float y, float w,
                                                             float h, float sx, float sy, float gx, float gy,
                                                             String position) {
        BANNER_PLACES.put(index, new float[] {x, y, w, h});
        log("createAdGenerationBanner " + index + " at " + x + "," + y + " size " + w + "x" + h + " " + position);
    }

    public static synchronized void showAdGenerationBanner(int index) {
        float[] place = BANNER_PLACES.get(index);
        if (place == null) {
            log("showAdGenerationBanner " + index + ": no such banner");
            return;
        }
        if (!BANNERS_LOADED.contains(index)) {
            if (!fills()) {
                log("AdGeneration banner " + index + " failed to load: no fill");
                return;
            }
            BANNERS_LOADED.add(index);
            log("AdGeneration banner " + index + " loaded");
        }
        if (adShowBanner(ADGENERATION, index, place[0], place[1], place[2], place[3]))
            log("showAdGenerationBanner " + index);
    }

    public static synchronized void hideAdGenerationBanner(int index) {
        if (BANNER_PLACES.containsKey(index)) {
            try {
                adHideBanner(ADGENERATION, index);
            } catch (UnsatisfiedLinkError e) {
                // Nothing was drawn either.
            }
        }
        log("hideAdGenerationBanner " + index);
    }

    public static void initAID(String id) { log("initAID"); }
    public static void startAIDLoading() { log("startAIDLoading"); }
    public static void stopAIDLoading() { log("stopAIDLoading"); }
    public static void showAIDDialog() { log("showAIDDialog"); }
    public static void initNend() { log("initNend"); }
    public static void initNendInterstitial(String key, String spot) { log("initNendInterstitial"); }
    public static void showNendInterstitial() { log("showNendInterstitial"); }

    public static synchronized void createNendFullBoard(String key, String spot) {
        FULL_SCREEN_SPOTS.add(NEND + " " + spot);
        log("createNendFullBoard " + spot);
    }

    public static void showNendFullBoard(String spot) { showFullScreen(NEND, spot); }
    public static void initImobile(String id1, String id2) { log("initImobile"); }

    public static synchronized void createImobile(String spot) {
        FULL_SCREEN_SPOTS.add(IMOBILE + " " + spot);
        log("createImobile " + spot);
    }

    public static void showImobile(String spot) {
        if (showFullScreen(IMOBILE, spot)) {
            synchronized (CommonFunction.class) {
                imobileShowing = true;
            }
        }
    }

    public static synchronized boolean isImobileInterstitialShowing() { return imobileShowing; }

    private static synchronized boolean showFullScreen(String network, String spot) {
        if (!FULL_SCREEN_SPOTS.contains(network + " " + spot)) {
            log(network + " spot " + spot + " was never created");
            return false;
        }
        if (!fills()) {
            log(network + " spot " + spot + " failed to load: no fill");
            return false;
        }
        if (!adShowFullScreen(network)) {
            log(network + " spot " + spot + " not shown: another ad is on screen");
            return false;
        }
        log(network + " spot " + spot + " shown");
        return true;
    }

    public static synchronized void initAdfurikunVideo(String id) {
        log("initAdfurikunVideo");
        adfurikunInited = true;
        loadAdfurikunVideo();
    }

    private static synchronized void loadAdfurikunVideo() {
        adfurikunReady = fills();
        log(adfurikunReady ? "Adfurikun video loaded" : "Adfurikun video failed to load: no fill");
        if (adfurikunReady) videoEvent(CommonFunction::onAdsVideoReady);
    }

    public static synchronized boolean isAdfurikunVideoReady() { return adfurikunReady; }

    public static synchronized void showAdfurikunVideo() {
        if (!adfurikunReady) {
            log("showAdfurikunVideo: no video ready");
            return;
        }
        float seconds;
        try {
            seconds = adVideoSeconds();
        } catch (UnsatisfiedLinkError e) {
            log("showAdfurikunVideo: no overlay");
            return;
        }
        if (!adShowVideo(ADFURIKUN, seconds)) {
            log("showAdfurikunVideo: another ad is on screen");
            return;
        }
        adfurikunReady = false;
        log("showAdfurikunVideo: playing");
        videoEvent(CommonFunction::onAdsVideoStarted);
    }

    // From the game's overlay: the player closed a full-screen ad ("closed"),
    // or a video's countdown ran out ("finished").
    public static synchronized void onAdOverlayEvent(String network, String event) {
        log(network + " " + event);
        if ("dialog".equals(network)) dialogAnswered(event);
        if (IMOBILE.equals(network) && "closed".equals(event)) imobileShowing = false;
        if (!ADFURIKUN.equals(network)) return;
        if ("finished".equals(event)) videoEvent(CommonFunction::onAdsVideoReward);
        if ("closed".equals(event)) {
            videoEvent(CommonFunction::onAdsVideoClosed);
            if (adfurikunInited) loadAdfurikunVideo();
        }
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
    }}
