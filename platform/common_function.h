// CommonFunction: the game's door to the application's Java side. Every
// operation calls one static method of com.lumivorex.gameengine.CommonFunction
// through JNI; the Java side calls back through registered native methods.
//
//   CommonFunction::getInstance()->scheduleNotification(text, tag, 2, 30, false, 0);
//   std::string pn = CommonFunction::getInstance()->getPackageName();
//
// With no JVM, no class or no method, an operation does nothing and gives the
// neutral result ("", false, 0). Callbacks from a Java thread run on the main
// thread, through the engine's main-thread queue. Call from the main thread.
#pragma once

#include <string>
#include <vector>

// Holds no state but the callback slots, so every query crosses into Java, except getStatusBar,
// which answers by itself. The operations are virtual and the constructor is protected, so a
// subclass can replace single operations, though getInstance hands out this base class.
class CommonFunction {
public:
    using CommonCallback = void (*)(const std::string&, const std::string&);
    using VoidCallback = void (*)();

    // The caller does not own the result and cannot delete it, as the destructor is protected.
    static CommonFunction* getInstance();

    // Device facts and callbacks.
    virtual std::string getPackageName();
    virtual std::string getPackageVersion();
    virtual std::string getOSVersion();
    virtual std::string getModelName();
    // Gives the number from Java unconverted; 0 also stands for a call that failed.
    virtual long getCurrentTime();
    // False means either that the application was not found or that Java could not be asked.
    virtual bool isAppInstalled(const std::string& urlScheme);
    virtual bool isTablet();
    // Callbacks are plain function pointers, so a lambda fits only if it captures nothing; any
    // context has to be reached some other way. The two strings passed to it live only for the
    // duration of the callback, so copy what must last.
    virtual void setCommonCallback(CommonCallback callback);
    // The tag is the handle for later: isNotificationScheduled and cancelNotification take the
    // same string.
    virtual void scheduleNotification(const std::string& text, const std::string& tag, int minutes, int seconds,
                                      bool repeat, int extra);
    virtual bool isNotificationScheduled(const std::string& tag);
    virtual std::string getScheduledNotifications();
    virtual void cancelNotification(const std::string& tag);
    virtual void cancelAllNotifications();

    // Sharing.
    virtual void initGameShare();
    virtual void setGameShareInfo(const char* title, const char* text, const char* url, const char* image);
    // A separate Java method, not a default for quality: the shorter overload sends no quality at
    // all.
    virtual void setGameShareInfo(const char* title, const char* text, const char* url, const char* image, int quality);
    virtual void showGameShare();
    virtual void showGameShareMail();
    virtual void showGameShareTwitter();
    virtual void showGameShareFacebook();
    virtual void showGameShareLine();
    virtual void showGameShareInstagram();

    // Game services.
    virtual void initGameCenter();
    virtual void signInGooglePlayServices();
    virtual void signOutGooglePlayServices();
    // False also when the Java call fails, so it does not prove that the player is signed out.
    virtual bool isSignedInGooglePlayServices();
    virtual void showLeaderboard(const char* id);
    // Takes id first, although the Java method wants the score first; the implementation swaps
    // them.
    virtual void sendLeaderboard(const char* id, int score);
    virtual void showAchievements();
    virtual void sendAchievement(const char* id, float progress);

    // Ad networks and dialogs.
    virtual void initAmazon(const char* key, bool flag);
    virtual void showAmazon();
    virtual void hideAmazon();
    virtual void showAmazonDialog();
    virtual void showDialogAds(const std::string& title, const std::string& message, const std::string& cancel,
                               const std::string& ok, const std::string& link);
    virtual void initAdstirBanner(const char* id);
    // The index names the banner in the show and hide calls that follow.
    virtual void createAdstirBanner(int index, float x, float y, float w, float h, float sx, float sy, float gx,
                                    float gy, const std::string& position);
    virtual void showAdstirBanner(int index);
    virtual void hideAdstirBanner(int index);
    // The list is taken by value, so the caller's vector is left untouched.
    virtual void initAdstirInterstitial(const char* id, std::vector<int> list);
    virtual void createAdstirInterstitial(int spot);
    virtual void showAdstirInterstitial(int spot);
    virtual void initAdGenerationBanner();
    virtual void createAdGenerationBanner(int index, const char* unit, float x, float y, float w, float h, float sx,
                                          float sy, float gx, float gy, const std::string& position);
    virtual void showAdGenerationBanner(int index);
    virtual void hideAdGenerationBanner(int index);
    virtual void initAID(const char* id);
    virtual void startAIDLoading();
    virtual void stopAIDLoading();
    virtual void showAIDDialog();
    virtual void initNend();
    // Reaches Java under the name initNendInterstitial, so search for that name on the Java side.
    virtual void createNendInterstitial(const char* key, const char* spot);
    virtual void showNendInterstitial();
    virtual void createNendFullBoard(const char* key, const char* spot);
    virtual void showNendFullBoard(const char* spot);
    virtual void initImobile(const char* id1, const char* id2);
    virtual void createImobile(const char* spot);
    virtual void showImobile(const char* spot);
    virtual bool isImobileShowing();
    // Sets all four slots in one go, and null is allowed for an event nobody needs. The callbacks
    // run later from the main-thread queue, not inside the Java call that reports the event.
    virtual void setAdsVideoCallback(VoidCallback ready, VoidCallback started, VoidCallback reward,
                                     VoidCallback closed);
    virtual void initAdfurikunVideo(const char* id);
    virtual bool isAdfurikunVideoReady();
    virtual void showAdfurikunVideo();
    virtual void initSmaadVideo(const char* id1, const char* id2);
    virtual bool isSmaadVideoReady();
    virtual void showSmaadVideo();
    virtual float getStatusBar();
    // Replaces the earlier callback; there is one listener, not a list.
    virtual void setShareCallback(VoidCallback callback);
    virtual void showWebSite(const std::string& url);

    // The stored callbacks; the native methods the Java side calls run them.
    CommonCallback commonCallback = nullptr;
    // The slots are public because the natives, which are free functions, read them through
    // getInstance. Writing a slot directly does not register its native, so Java could not reach
    // it; use the setter. They carry no lock and are meant to be touched on the main thread only.
    VoidCallback videoReadyCallback = nullptr;
    VoidCallback videoStartedCallback = nullptr;
    VoidCallback videoRewardCallback = nullptr;
    VoidCallback videoClosedCallback = nullptr;
    VoidCallback shareCallback = nullptr;

protected:
    CommonFunction() = default;
    // Not public, so outside code cannot destroy the shared object through the pointer it gets.
    virtual ~CommonFunction() = default;
};
