// An HTTP (or HTTPS) server on cpp-httplib that a slow or hostile client
// cannot hold: each connection has a deadline for the whole request (the TLS
// handshake, the head and the body), a wait limit on each read and write,
// and a cap on the bytes it may send; connections are served by a fixed
// number of workers behind a bounded queue, and a connection that finds the
// queue full is answered 503 and closed at once. Handlers, the logger and
// the routing are cpp-httplib's own.
//
//   promo::GuardedServer server(limits);
//   if (!server.useCertificate(cert, key, error)) ...   // HTTPS; without it plain HTTP
//   server.Get("/", ...);
//   server.bind_to_any_port("127.0.0.1");  server.listen_after_bind();
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "tools/connection_limits.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace promo {

class GuardedServer final : public httplib::Server {
public:
    explicit GuardedServer(ConnectionLimits limits);
    ~GuardedServer() override;
    GuardedServer(const GuardedServer&) = delete;
    GuardedServer& operator=(const GuardedServer&) = delete;

    // Serves HTTPS with this certificate chain and key; false and the reason when they do not load.
    bool useCertificate(const std::string& certFile, const std::string& keyFile, std::string& error);
    bool secure() const { return ctx_ != nullptr; }
    // Ends the waits of the connections being served, then stops listening.
    void shutDown();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
    SSL_CTX* ctx_ = nullptr;
    std::atomic<bool> stopping_{false};
};

}  // namespace promo
