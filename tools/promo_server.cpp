// The stand-in promotion server on cpp-httplib; see promo_server.h.
#include "tools/promo_server.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>

#include "config/configuration.h"
#include "engine/app/application.h"
#include "engine/services/atomic_file.h"
#include "engine/services/crypto.h"
#include "tools/guarded_http_server.h"
#include "tools/usage.h"

namespace promo {
namespace {

namespace fs = std::filesystem;

// Runs a loopback HTTP server, with a second HTTPS listener for the login when a certificate and
// key are given, that answers the game's promotion requests and can be told to misbehave per path.
// start() reads the candidates, binds the ports and only then launches the listener threads;
// stop() wakes stalled answers and joins those threads. A request first meets the fault check,
// then its route, then the logger. The fault map, the log, the stop flag and the device counter
// file are shared between request threads under one mutex. The command-line tool fills in the
// options, sets the faults and waits for a signal.
constexpr const char* kDeviceCounterFile = "promo_devices.txt";

struct FaultName {
    std::string_view name;
    Fault fault;
};
// Read in both directions: parseFault goes from name to value, the request logger from value to
// name. A new Fault needs a row here, or it cannot be set from the command line and its log lines
// carry no fault name.
constexpr FaultName kFaultNames[] = {
    {"none", Fault::None},
    {"refuse", Fault::Refuse},
    {"stall", Fault::Stall},
    {"404", Fault::NotFound},
    {"500", Fault::ServerError},
    {"garbage", Fault::Garbage},
    {"wrong-types", Fault::WrongTypes},
    {"oversize", Fault::Oversize},
};

// Binary mode keeps picture bytes unchanged. A file that cannot be opened gives nullopt, while an
// empty one gives an empty string, so callers can tell the two apart.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string replaceAll(std::string text, std::string_view from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains the
    // pattern is not expanded again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Where the shipped files sit: with the game's other data, beside the executable or installed.
fs::path shippedDir() { return fs::path(eng::Application::resourceDir()) / "promo"; }

// A page as the game's web views read it: a title, a first picture, a first link.
std::string page(const std::string& title, const std::string& picture, const std::string& link) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><meta name=\"viewport\" content=\"width=device-width\"></head>\n<body style=\"margin:0\">"
           "<a href=\"" +
           link + "\"><img src=\"" + picture + "\" alt=\"" + title + "\" style=\"width:100%\"></a></body></html>\n";
}

// What a client sent, as one line of the log: every byte outside printable
// ASCII (a decoded "%0A" or an escape sequence among them) becomes \xNN, and
// a backslash \\, so a request can never write a line of its own.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Only the exact value "f" counts; a missing parameter or any other value gives the default page.
bool femaleVariant(const httplib::Request& req) { return req.has_param("s") && req.get_param_value("s") == "f"; }

// Builds the full header value expected for the credential and compares it byte for byte, so the
// scheme must be spelled "Basic" with one space.
bool credentialMatches(const std::string& header, const std::string& credential) {
    const std::string expected = "Basic " + eng::crypto::base64Encode(credential);
    // Equal lengths are settled first because the loop below indexes both strings with one bound.
    if (header.size() != expected.size()) return false;
    unsigned char diff = 0;  // every byte compared, whatever the first mismatch
    // XOR gives zero only for equal bytes, and OR keeps any bit once set, so diff ends at zero
    // only if all bytes agree.
    for (size_t i = 0; i < header.size(); ++i) diff |= static_cast<unsigned char>(header[i] ^ expected[i]);
    return diff == 0;
}

// The sibling app's page on the store the game's configuration names.
std::string storePage() {
    return "https://" + config::Configuration::instance().values().storeHost +
           "/store/apps/details?id=com.lumivorex.velmorandi";
}

// The bodies parse as JSON but have the wrong shape: the login's USERID is a string where the
// normal answer sends a number, and the ratio's imobile is an array instead of a number. Paths
// other than these two get an array in place of a page.
std::string wrongTypesBody(const std::string& path) {
    if (path == kLoginPath) return R"({"USERID":"123","HOUSEAD":[1,2],"HOUSEAD2":"x","DIALOGAD":7})";
    if (path == kRatioPath) return R"({"nend":"30","imobile":[70]})";
    return R"(["not", "a", "page"])";
}

bool declaredLengthOver(const httplib::Request& req, size_t cap) {
    if (!req.has_header("Content-Length")) return false;
    const std::string value = req.get_header_value("Content-Length");
    char* end = nullptr;
    errno = 0;
    const unsigned long long length = std::strtoull(value.c_str(), &end, 10);
    // Unreadable or out of range counts as over: cpp-httplib would read it as some other length.
    return value.empty() || *end || errno == ERANGE || value[0] == '-' || length > cap;
}

}  // namespace

// Names match exactly, including case. "none" is a valid name and yields Fault::None, which
// differs from the nullopt of an unknown name.
std::optional<Fault> parseFault(std::string_view name) {
    for (const FaultName& f : kFaultNames)
        if (f.name == name) return f.fault;
    return std::nullopt;
}

struct PromoServer::Listener {
    std::unique_ptr<GuardedServer> server;
    std::thread thread;
    int socket = -1;  // the listening socket, once made
};

namespace {

// Debian's cpp-httplib is built to queue 5 connections: a game start opens a
// dozen at once, and each one refused waits a second for its SYN to be sent
// again. Listening again on the bound socket gives it a longer queue.
constexpr int kListenBacklog = 64;

void keepSocket(GuardedServer& server, int* socket) {
    server.set_socket_options([socket](socket_t sock) {
        httplib::default_socket_options(sock);
        *socket = sock;
    });
}

void widenBacklog(int socket) {
    if (socket >= 0) ::listen(socket, kListenBacklog);
}

}  // namespace

// Only the paths left empty are filled in, so a caller can replace the candidates and still use
// the shipped pictures.
PromoServer::PromoServer(ServerOptions options) : options_(std::move(options)) {
    if (options_.candidatesFile.empty()) options_.candidatesFile = (shippedDir() / "candidates.json").string();
    if (options_.picturesDir.empty()) options_.picturesDir = (shippedDir() / "pictures").string();
}

PromoServer::~PromoServer() { stop(); }

std::string PromoServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

bool PromoServer::start() {
    auto candidates = readFile(options_.candidatesFile);
    if (!candidates) {
        error_ = "cannot read the candidates file " + options_.candidatesFile;
        return false;
    }
    candidates_ = *candidates;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    const bool tls = !options_.certFile.empty() && !options_.keyFile.empty();
    if (tls && (!fs::exists(options_.certFile) || !fs::exists(options_.keyFile))) {
        error_ = "cannot read the certificate " + options_.certFile + " or its key";
        return false;
    }

    plain_ = std::make_unique<Listener>();
    plain_->server = std::make_unique<GuardedServer>(options_.limits);
    keepSocket(*plain_->server, &plain_->socket);
    install(*plain_->server, false);
    port_ = options_.port == 0 ? plain_->server->bind_to_any_port("127.0.0.1")
                               : (plain_->server->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port_ < 0) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        plain_.reset();
        return false;
    }
    if (tls) {
        secure_ = std::make_unique<Listener>();
        secure_->server = std::make_unique<GuardedServer>(options_.limits);
        std::string reason;
        if (!secure_->server->useCertificate(options_.certFile, options_.keyFile, reason)) {
            error_ = "the certificate " + options_.certFile + " or its key cannot be used: " + reason;
            secure_.reset();
            stop();
            return false;
        }
        keepSocket(*secure_->server, &secure_->socket);
        install(*secure_->server, true);
        const int wanted = options_.tlsPort < 0 ? options_.port + 1 : options_.tlsPort;
        tlsPort_ = wanted == 0 || (options_.port == 0 && options_.tlsPort < 0)
                       ? secure_->server->bind_to_any_port("127.0.0.1")
                       : (secure_->server->bind_to_port("127.0.0.1", wanted) ? wanted : -1);
        if (tlsPort_ < 0) {
            error_ = "cannot listen on 127.0.0.1:" + std::to_string(wanted);
            stop();
            return false;
        }
    }
    for (Listener* l : {plain_.get(), secure_.get()}) {
        if (!l) continue;
        widenBacklog(l->socket);
        l->thread = std::thread([server = l->server.get()] { server->listen_after_bind(); });
    }
    // A stop that comes before a listener has begun to accept would find
    // nothing to shut and leave it accepting for good: the start returns once
    // both accept.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (Listener* l : {plain_.get(), secure_.get()})
        while (l && !l->server->is_running() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PromoServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();  // stalled answers end at once
    for (auto* l : {&plain_, &secure_}) {
        if (!*l) continue;
        (*l)->server->shutDown();
        if ((*l)->thread.joinable()) (*l)->thread.join();
        l->reset();
    }
}

// Takes effect from the next lookup, also while the server runs. The path must match exactly, so a
// fault on one picture leaves the others alone. None erases the entry, since faultOf() reads a
// missing entry as None.
void PromoServer::setFault(std::string_view path, Fault fault) {
    std::lock_guard lock(mutex_);
    if (fault == Fault::None)
        faults_.erase(std::string(path));
    else
        faults_[std::string(path)] = fault;
}

Fault PromoServer::faultOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = faults_.find(path);
    return it == faults_.end() ? Fault::None : it->second;
}

std::vector<std::string> PromoServer::logLines() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Printing and storing under one lock keeps both in the same order. The mutex is not recursive, so
// callers must not hold it.
void PromoServer::log(std::string line) {
    std::lock_guard lock(mutex_);
    std::printf("promo-server: %s\n", line.c_str());
    // Output to a pipe or file is buffered, so without the flush a watching script would see lines
    // late.
    std::fflush(stdout);
    log_.push_back(std::move(line));
}

// The next device number, kept in the data folder so that numbers are never
// handed out twice across runs; written through a fresh exclusive temporary
// file, so a link planted beside it is never written through.
int PromoServer::assignDeviceNumber() {
    const fs::path file = fs::path(options_.dataDir) / kDeviceCounterFile;
    int next = 0;
    bool kept = false;
    {
        std::lock_guard lock(mutex_);
        long long last = 0;
        if (auto text = readFile(file)) last = std::strtoll(text->c_str(), nullptr, 10);
        // A number the file cannot hold sensibly (negative, at the int's end) starts again at 1.
        next = last < 0 || last >= INT_MAX ? 1 : static_cast<int>(last) + 1;
        kept = eng::atomic_file::replace(file.string(), std::to_string(next) + "\n");
    }
    if (!kept) log("cannot keep the device number " + std::to_string(next) + " in " + printable(file.string()));
    return next;
}

void PromoServer::install(httplib::Server& server, bool secure) {
    // One request per connection: stopping never waits for an idle keep-alive.
    server.set_keep_alive_max_count(1);
    // Runs once the head is read, before any of the body: a declared length
    // over the cap is refused unread. Then a fault takes over the answer of
    // its path before any handler runs.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (declaredLengthOver(req, options_.limits.maxRequestBytes)) {
            res.status = 413;
            res.set_content("request too large\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        switch (faultOf(req.path)) {
            case Fault::None:
            case Fault::WrongTypes: return httplib::Server::HandlerResponse::Unhandled;
            case Fault::Refuse:
                // Headers promise a body that never comes: the client sees a cut connection.
                res.set_content_provider(1024, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
                break;
            case Fault::Stall: {
                std::unique_lock lock(mutex_);
                stopped_.wait_for(lock, std::chrono::duration<double>(options_.stallSeconds),
                                  [this] { return stopping_; });
                res.status = 503;
                break;
            }
            case Fault::NotFound:
                res.status = 404;
                res.set_content("not found\n", "text/plain");
                break;
            case Fault::ServerError:
                res.status = 500;
                res.set_content("server error\n", "text/plain");
                break;
            case Fault::Garbage: {
                // Not text, not JSON, with a NUL inside: the literal's own length, not strlen.
                static constexpr char kGarbage[] = "\x89\x01<html>{\"USERID\":\x00\xff garbage";
                res.set_content(std::string(kGarbage, sizeof kGarbage - 1), "application/json");
                break;
            }
            case Fault::Oversize:
                res.set_content(std::string(options_.oversizeBytes, 'x'), "application/octet-stream");
                break;
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    // One line per request: method, path, status and the login's id field.
    // Never headers (the credential) nor the rest of the body. Written once
    // the answer is made and before it is sent, so that a client holding the
    // answer finds its line in the log.
    server.set_post_routing_handler([this, secure](const httplib::Request& req, httplib::Response& res) {
        std::string line = printable(req.method) + " " + (secure ? "https " : "http ") + printable(req.path) + " " +
                           std::to_string(res.status) + " " + std::to_string(res.body.size()) + "B";
        if (req.path == kLoginPath) line += " id=" + (req.has_param("id") ? printable(req.get_param_value("id")) : "-");
        const Fault fault = faultOf(req.path);
        if (fault != Fault::None)
            for (const FaultName& f : kFaultNames)
                if (f.fault == fault) line += " fault=" + std::string(f.name);
        log(line);
    });

    // The login carries the credential: over HTTPS only, never in clear.
    if (secure) installLogin(server);
    installPages(server);
}

void PromoServer::installLogin(httplib::Server& server) {
    server.Post(std::string(kLoginPath), [this](const httplib::Request& req, httplib::Response& res) {
        if (!credentialMatches(req.get_header_value("Authorization"), options_.credential)) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"promotion\"");
            res.set_content("unauthorized\n", "text/plain");
            return;
        }
        if (faultOf(req.path) == Fault::WrongTypes)
            return res.set_content(wrongTypesBody(req.path), "application/json");
        int id = req.has_param("id") ? std::atoi(req.get_param_value("id").c_str()) : 0;
        if (id < 1) id = assignDeviceNumber();
        std::string body = replaceAll(candidates_, "{host}", host());
        // The candidates file is one object: the number goes in as its first member.
        const size_t brace = body.find('{');
        if (brace != std::string::npos) body.insert(brace + 1, "\n  \"USERID\": " + std::to_string(id) + ",");
        res.set_content(body, "application/json");
    });
}

// Both listeners serve the pages: the banner opens the sibling-app page over HTTPS.
void PromoServer::installPages(httplib::Server& server) {
    server.Get(std::string(kRatioPath), [this](const httplib::Request& req, httplib::Response& res) {
        if (faultOf(req.path) == Fault::WrongTypes)
            return res.set_content(wrongTypesBody(req.path), "application/json");
        res.set_content(R"({"nend":40,"imobile":60})", "application/json");
    });
    server.Get(
        std::string(kPicturePrefix) + "([A-Za-z0-9_.-]+)", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            auto bytes =
                name.find("..") == std::string::npos ? readFile(fs::path(options_.picturesDir) / name) : std::nullopt;
            if (!bytes || faultOf(req.path) == Fault::WrongTypes) {
                res.status = bytes ? 200 : 404;
                res.set_content(bytes ? "<html>not a picture</html>" : "no such picture\n", "text/html");
                return;
            }
            res.set_content(*bytes, "image/png");
        });
    // Links name the bound port, known only once start() has bound it: made per
    // request. The ad rows and tiles link to the store page itself: it is not
    // on the promotion server, so the game's slot opens it in the browser
    // rather than inside its small view.
    struct PageRoute {
        std::string_view path;
        const char* title;
        const char* picture;
        std::string linkPath;  // on this server; empty: the store page
    };
    const PageRoute routes[] = {
        {kMoreAppsPath, "More apps", "more_apps.png", std::string(kSiblingPath)},
        {kIconStripPath, "More love stories", "icon_strip.png", std::string(kIconStripPath) + "?page=2"},
        {kInlinePath, "Velmorandi", "inline_row.png", ""},
        {kNativePath, "Velmor", "native_tile.png", ""},
    };
    for (const PageRoute& r : routes) {
        server.Get(std::string(r.path), [this, r](const httplib::Request& req, httplib::Response& res) {
            if (faultOf(req.path) == Fault::WrongTypes)
                return res.set_content(wrongTypesBody(req.path), "application/json");
            const std::string base = "http://" + host();
            const std::string title = std::string(r.title) + (femaleVariant(req) ? " for her" : "");
            const std::string link = r.linkPath.empty() ? storePage() : base + r.linkPath;
            res.set_content(page(title, base + std::string(kPicturePrefix) + r.picture, link), "text/html");
        });
    }
    server.Get(std::string(kSiblingPath), [this](const httplib::Request& req, httplib::Response& res) {
        if (faultOf(req.path) == Fault::WrongTypes)
            return res.set_content(wrongTypesBody(req.path), "application/json");
        res.set_content(page("Velmorandi on the store",
                             "http://" + host() + std::string(kPicturePrefix) + "velmorandi-hd.png", storePage()),
                        "text/html");
    });
}

namespace {

std::atomic<bool> g_stopRequested{false};
// Only sets a flag: stopping takes a lock and joins threads, which a signal handler must not do,
// so the main loop does that work.
void onSignal(int) { g_stopRequested = true; }

constexpr const char* kUsage =
    "usage: heartline promo-server [--port N] [--tls-port N] [--data-dir D] [--config F]\n"
    "                              [--cert F --key F] [--candidates F] [--fault PATH=MODE]...\n"
    "  MODE: refuse, stall, 404, 500, garbage, wrong-types, oversize\n";

int usage(const std::string& problem) { return tool_usage::error("heartline promo-server", problem, kUsage); }

}  // namespace

int runPromoServerTool(int argc, char** argv) {
    if (tool_usage::asksForHelp(argc, argv)) return tool_usage::help(kUsage);
    ServerOptions options;
    std::string configFile;
    std::vector<std::pair<std::string, Fault>> faults;
    bool certGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage("option " + std::string(arg) + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--port" || arg == "--tls-port") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (*end || n < 0 || n > 65535) return usage("bad port '" + value + "' (0 to 65535)");
            (arg == "--port" ? options.port : options.tlsPort) = static_cast<int>(n);
        } else if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--config") {
            configFile = value;
        } else if (arg == "--cert") {
            options.certFile = value;
            certGiven = true;
        } else if (arg == "--key") {
            options.keyFile = value;
        } else if (arg == "--candidates") {
            options.candidatesFile = value;
        } else if (arg == "--fault") {
            const size_t eq = value.find('=');
            auto fault = eq == std::string::npos ? std::nullopt : parseFault(value.substr(eq + 1));
            if (!fault) return usage("bad fault '" + value + "' (PATH=MODE)");
            faults.emplace_back(value.substr(0, eq), *fault);
        } else {
            return usage("unknown option '" + std::string(arg) + "'");
        }
    }
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    // The same configuration as the game's, so that both agree on the credential.
    config::Configuration::instance().loadAtStart(configFile, options.dataDir);
    options.credential = config::Configuration::instance().values().loginCredential;
    if (!certGiven) {
        // The certificate scripts/setup makes for the game to trust.
        const std::string ca = config::Configuration::instance().values().promotionCaFile;
        options.certFile = ca;
        if (options.keyFile.empty()) options.keyFile = fs::path(ca).replace_extension(".key").string();
    }
    PromoServer server(options);
    for (const auto& [path, fault] : faults) server.setFault(path, fault);
    if (!server.start()) {
        std::fprintf(stderr, "promo-server: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("promo-server: http://127.0.0.1:%d, login https://127.0.0.1:%d\n", server.port(), server.tlsPort());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stopRequested) ::usleep(100 * 1000);
    server.stop();
    return 0;
}

}  // namespace promo
