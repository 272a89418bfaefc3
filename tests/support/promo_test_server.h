// The stand-in promotion server as the tests run it: on free loopback ports,
// with the candidates and pictures the game ships, its state in dataDir.
//
//   server_ = std::make_unique<promo::PromoServer>(testPromoServerOptions(dir_.string()));
//   ASSERT_TRUE(server_->start()) << server_->error();
//   usePromoServer(*server_);
#pragma once

#include <string>

#include "config/configuration.h"
#include "tools/promo_server.h"

inline promo::ServerOptions testPromoServerOptions(const std::string& dataDir = ".") {
    promo::ServerOptions options;
    options.port = 0;
    options.tlsPort = 0;
    options.dataDir = dataDir;
    options.candidatesFile = HEARTLINE_SOURCE_DIR "/tools/promo/candidates.json";
    options.picturesDir = HEARTLINE_SOURCE_DIR "/tools/promo/pictures";
    return options;
}

// The game's promotion host is then the server's plain-HTTP port.
inline void usePromoServer(const promo::PromoServer& server) {
    config::Configuration::instance().loadText("promotion.host = 127.0.0.1:" + std::to_string(server.port()) + "\n",
                                               "test");
}
