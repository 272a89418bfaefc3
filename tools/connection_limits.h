// What one connection to the stand-in promotion server may take of it:
// time for its request and answer, bytes, and a place among the workers.
#pragma once

#include <chrono>
#include <cstddef>

namespace promo {

struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10000};  // from accept to the request's last byte
    std::chrono::milliseconds waitLimit{5000};         // for each read or write to make progress
    std::chrono::milliseconds answerDeadline{60000};   // from the answer's first byte to its last
    size_t maxRequestBytes = 128 * 1024;               // head and body together
    size_t workers = 32;
    size_t queuedConnections = 64;
};

}  // namespace promo
