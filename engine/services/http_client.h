// HTTP client on libcurl, opened when the client is first used (without
// libcurl every request fails, logged). Requests run on one worker thread
// (many at once); each response, failures included, is delivered on the main
// thread through eng::MainThreadQueue, so callbacks run at the next frame. Nothing throws and
// nothing blocks the caller. Header values are never logged (they may carry
// credentials); URLs are logged without their query.
//
//   eng::HttpRequest request;
//   request.method = eng::HttpMethod::Post;
//   request.url = "http://127.0.0.1:8080/login";
//   request.tag = "login";
//   request.headers = {{"Content-Type", "application/json"}};
//   request.body = R"({"id":1})";
//   request.callback = [](const eng::HttpResponse& r) { if (r.succeeded()) use(r.body); };
//   eng::HttpClient::instance().send(std::move(request));
//
// Only http and https are spoken, redirects included (at most 5, unless the
// request follows none). Addresses are read by libcurl's own parser with
// eng::kWebAddressFlags (web_address.h), so a filter that reads them through
// eng::parseWebAddress sees the host that is fetched.
#pragma once

#include "engine/base/service_slot.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

struct CurlLibrary;

enum class HttpMethod { Get, Post, Put, Delete };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    std::string tag;
    long status = 0;  // 0 when no response arrived
    HttpHeaders headers;
    std::string body;
    std::string error;  // empty when the exchange completed
    // A 3xx answer to a request that follows no redirect: where it points (absolute), else empty.
    std::string redirectUrl;

    // The exchange completed with a 2xx status.
    bool succeeded() const { return error.empty() && status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or empty.
    std::string header(std::string_view name) const;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string tag;
    HttpHeaders headers;
    std::string body;
    // https: the certificate file to check the server against instead of the
    // system's authorities (a self-signed server's own certificate).
    std::string caFile;
    // false: a 3xx is the answer (its target in redirectUrl), for callers
    // that check each address themselves or must not leave the origin.
    bool followRedirects = true;
    std::function<void(const HttpResponse&)> callback;
};

// Bodies and addresses from the network as a log line may hold them: the
// first few hundred bytes (whole characters), then the full length.
constexpr size_t kLoggedTextBytes = 300;
std::string loggableText(std::string_view text, size_t limit = kLoggedTextBytes);

class HttpClient {
public:
    struct Limits {
        std::chrono::milliseconds connectTimeout{10'000};
        std::chrono::milliseconds totalTimeout{30'000};
        size_t maxBodyBytes = 8 * 1024 * 1024;
    };

    static HttpClient& instance();
    ~HttpClient();

    // Applies to requests sent afterwards.
    void setLimits(const Limits& limits);
    Limits limits() const;

    // Queues the request; its callback runs on the main thread once the response is in.
    void send(HttpRequest request);

    // Blocks until every request sent so far has finished and its response is
    // posted to the main-thread queue (tests, and before shutting down).
    void waitIdle();
    // The same for at most limit of real time; true when no request is left.
    bool waitIdleFor(std::chrono::milliseconds limit);
    // Stops the worker: transfers still running are abandoned without a
    // callback. Sending afterwards starts a new worker.
    void shutdown();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    friend class ServiceSlot<HttpClient>;
    HttpClient();
    void run();
    void startWorkerLocked();
    // Logs the outcome and posts the callback.
    static void deliver(HttpRequest& request, HttpResponse response);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::pair<HttpRequest, Limits>> queued_;
    size_t unfinished_ = 0;  // queued plus running
    Limits limits_;
    bool stopping_ = false;
    const CurlLibrary* curl_ = nullptr;  // null when libcurl could not be opened
    void* multi_ = nullptr;              // CURLM*, owned by the worker
    std::thread worker_;
};

}  // namespace eng
