// The stand-in promotion server: every request the game makes of the maker's
// promotion server, on the loopback address. The login is served over HTTPS
// only (without a certificate there is no login) and checks the Basic
// credential; the pages are served on both ports. Device numbers persist in
// the data folder; candidates come from a JSON file shipped beside the
// executable ("{host}" in it becomes the server's plain-HTTP host). One log
// line per request, never a credential, with every byte a client chose that
// is not printable ASCII escaped. A slow or oversized client is cut off
// (see ConnectionLimits) while the others are answered.
//
//   heartline promo-server [--port N] [--tls-port N] [--data-dir D] [--config F]
//                          [--fault PATH=MODE]...
//
// In tests:
//   promo::ServerOptions o;  o.dataDir = dir;  o.port = 0;  // a free port
//   promo::PromoServer server(o);
//   server.start();
//   server.setFault(promo::kLoginPath, promo::Fault::ServerError);
//   ... "http://127.0.0.1:" + std::to_string(server.port()) ...
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/connection_limits.h"

namespace httplib {
class Server;
}

namespace promo {

inline constexpr std::string_view kLoginPath = "/tovik/post/post_android.php";
inline constexpr std::string_view kRatioPath = "/ad/ios/Velmorandi2/getInterstitialRateAndroid.php";
inline constexpr std::string_view kMoreAppsPath = "/app/apps2.php";
inline constexpr std::string_view kIconStripPath = "/ad/android/house_top/";
inline constexpr std::string_view kInlinePath = "/ad/ios/Velmorandi2/android_inline.php";
inline constexpr std::string_view kNativePath = "/ad/ios/Velmorandi2/android_native.php";
inline constexpr std::string_view kSiblingPath = "/r/velmor/a/";
inline constexpr std::string_view kPicturePrefix = "/promo/pictures/";

// What a path answers instead of its page: the connection cut before an
// answer, an answer held back past the client's time-out, an error status,
// a body that is no JSON or picture, JSON whose members have the wrong types,
// or a body larger than the client accepts.
enum class Fault { None, Refuse, Stall, NotFound, ServerError, Garbage, WrongTypes, Oversize };

std::optional<Fault> parseFault(std::string_view name);

struct ServerOptions {
    int port = 8080;   // plain HTTP; 0 takes a free port
    int tlsPort = -1;  // the login over HTTPS; -1: port + 1, 0: a free port
    std::string dataDir = ".";
    std::string credential;         // "user:password" that the login accepts
    std::string certFile, keyFile;  // the HTTPS listener; without them no login is served
    std::string candidatesFile;     // the login's candidates
    std::string picturesDir;        // the house-ad and page pictures
    double stallSeconds = 35;       // past the client's 30 s time-out
    size_t oversizeBytes = 8 * 1024 * 1024 + 1;
    ConnectionLimits limits;  // what one client may hold of the server
};

class PromoServer {
public:
    explicit PromoServer(ServerOptions options);
    ~PromoServer();

    // Binds both listeners and serves on threads of their own. False (and
    // the reason in error()) when a port cannot be bound or a file is missing.
    bool start();
    void stop();

    int port() const { return port_; }
    int tlsPort() const { return tlsPort_; }
    const std::string& error() const { return error_; }

    // Per path (as in the request, without the query); Fault::None clears it.
    void setFault(std::string_view path, Fault fault);
    // The log lines so far (also written to standard output).
    std::vector<std::string> logLines() const;

private:
    struct Listener;
    void install(httplib::Server& server, bool secure);
    void installLogin(httplib::Server& server);
    void installPages(httplib::Server& server);
    void log(std::string line);
    Fault faultOf(const std::string& path) const;
    int assignDeviceNumber();
    std::string host() const;

    ServerOptions options_;
    std::unique_ptr<Listener> plain_;
    std::unique_ptr<Listener> secure_;
    int port_ = 0;
    int tlsPort_ = 0;
    std::string error_;
    std::string candidates_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, Fault, std::less<>> faults_;
    std::vector<std::string> log_;
};

// The subcommand; arguments after "promo-server". Runs until SIGINT or SIGTERM.
int runPromoServerTool(int argc, char** argv);

}  // namespace promo
