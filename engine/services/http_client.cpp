// The libcurl worker behind HttpClient (see http_client.h): one multi handle
// drives every transfer, so a stalled server never holds up the others.
#include "engine/services/http_client.h"

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/services/curl_library.h"
#include "engine/services/web_address.h"

#include <memory>
#include <strings.h>

namespace eng {
namespace {

constexpr long kMaxRedirects = 5;

const char* methodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
        case HttpMethod::Delete: return "DELETE";
    }
    return "GET";
}

// The URL as it may appear in the log: no credentials, no query, no fragment.
std::string loggableUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    size_t authority = url.find("://");
    authority = authority == std::string_view::npos ? 0 : authority + 3;
    size_t pathStart = url.find('/', authority);
    // The last '@' before the path ends the credentials, since a password may hold one too. An '@'
    // inside the path is not looked at.
    size_t at = url.substr(0, pathStart).rfind('@');
    if (at == std::string_view::npos || at < authority) return loggableText(url);
    return loggableText(std::string(url.substr(0, authority)) + std::string(url.substr(at + 1)));
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// One request with all that curl needs while it runs. Curl is given pointers into this object (the
// body, the error buffer, the object itself), so it must stay at one address until its easy handle
// is off the multi handle; run() therefore holds it by unique_ptr.
struct Transfer {
    explicit Transfer(const CurlLibrary& library) : curl(library) {}

    const CurlLibrary& curl;
    HttpRequest request;
    HttpClient::Limits limits;
    HttpResponse response;
    CURL* easy = nullptr;
    CURLU* url = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Curl reports an abort by onBody as a plain write error; this flag lets errorText() name the
    // real reason.
    bool overLimit = false;

    // configure() can give up before it has made any of the three, so each may still be null here.
    ~Transfer() {
        curl.slist_free_all(headers);
        if (easy) curl.easy_cleanup(easy);
        curl.url_cleanup(url);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Tested before the append, so the body never grows past the limit; a body of exactly
    // maxBodyBytes passes.
    if (transfer->response.body.size() + bytes > transfer->limits.maxBodyBytes) {
        transfer->overLimit = true;
        return 0;  // aborts the transfer
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // Each response of a redirect chain starts with its status line: keep the last one's headers.
    if (line.substr(0, 5) == "HTTP/") {
        transfer->response.headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        transfer->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Empty when the easy handle is ready, else why the request cannot be sent.
std::string configure(Transfer& t) {
    const CurlLibrary& curl = t.curl;
    const HttpRequest& request = t.request;
    // A line break would let a value add header lines of its own, and a colon in a name would move
    // the point where the server splits it.
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            return "invalid header";
        t.headers = curl.slist_append(t.headers, (name + ": " + value).c_str());
    }
    // A POST body goes at once instead of after a second's wait for "100 Continue".
    t.headers = curl.slist_append(t.headers, "Expect:");
    t.easy = curl.easy_init();
    t.url = curl.url();
    // Whatever was made before one of these failed is freed by the Transfer's destructor.
    if (!t.easy || !t.headers || !t.url) return "out of memory";
    // Parsed here, as parseWebAddress parses it, and handed over parsed: the
    // transfer connects to the host a filter of the same address was shown.
    if (request.url.find('\0') != std::string::npos ||
        curl.url_set(t.url, CURLUPART_URL, request.url.c_str(), kWebAddressFlags) != CURLUE_OK)
        return "malformed address";
    CURL* e = t.easy;
    curl.easy_setopt(e, CURLOPT_CURLU, t.url);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a protocol list of their own, so a server cannot send the client on to
    // another scheme such as file.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Curl may otherwise use signals for its timeouts, which does not suit a transfer on a worker
    // thread.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.limits.connectTimeout.count()));
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.limits.totalTimeout.count()));
    // Refuses a body whose announced length is already too large before it is read. A reply that
    // announces none is stopped by onBody, and errorText() words both cases alike.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBodyBytes));
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (!request.caFile.empty()) curl.easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    // GET is curl's default and needs nothing. Setting POSTFIELDS makes the request a POST, so
    // just PUT and DELETE replace the verb. Curl does not copy the body, which must stay untouched
    // in t.request until the transfer ends; the explicit size lets it hold null bytes.
    if (request.method != HttpMethod::Get) {
        if (request.method != HttpMethod::Post) curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, methodName(request.method));
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
    }
    return {};
}

// Goes from the most telling reason to the least: the size limit, the text in the error buffer
// (curl's own, or the problem run() put there), then the code's general description.
std::string errorText(const Transfer& t, CURLcode code) {
    if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        return "response body larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes";
    if (t.errorBuffer[0]) return t.errorBuffer;
    return t.curl.easy_strerror(code);
}

}  // namespace

std::string loggableText(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // text[limit] exists because the text is longer than limit. With limit 4 and the five bytes of
    // "abcé", byte 4 is the second half of "é", so the cut moves back to 3 and the result is
    // "abc... (5 bytes)".
    size_t cut = limit;
    // Back to the start of a UTF-8 sequence, so the line ends on a whole character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string HttpResponse::header(std::string_view name) const {
    // The lengths are compared first, so "Content" does not match "Content-Type".
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
    return {};
}

HttpClient& HttpClient::instance() { return ServiceSlot<HttpClient>::get(); }

HttpClient::HttpClient() {
    // Made before this object, so they are there for its worker until it stops: the queue (which the engine
    // stops after the client) and the library (which stays loaded).
    MainThreadQueue::instance();
    curl_ = curlLibrary();
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setLimits(const Limits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

HttpClient::Limits HttpClient::limits() const {
    std::lock_guard lock(mutex_);
    return limits_;
}

// Without the library the failure still goes through deliver(), so the callback is posted like any
// other and does not run inside send().
void HttpClient::send(HttpRequest request) {
    if (!curl_) {
        HttpResponse refused;
        refused.error = "no HTTP library (see the log)";
        deliver(request, std::move(refused));
        return;
    }
    std::lock_guard lock(mutex_);
    // Under the mutex, so two threads sending at once cannot both start a worker. The limits are
    // copied next to the request here, which is why a later setLimits() leaves it alone.
    if (!worker_.joinable()) startWorkerLocked();
    queued_.emplace_back(std::move(request), limits_);
    ++unfinished_;
    // Cuts short the worker's multi_poll. A wakeup sent while the worker is not polling makes its
    // next poll return at once, so the request is not left waiting for the poll's timeout.
    curl_->multi_wakeup(static_cast<CURLM*>(multi_));
}

// The caller holds mutex_. multi_ is set before the thread starts, so run() can read it without
// the lock, and stopping_ is reset because an earlier shutdown() leaves it true.
void HttpClient::startWorkerLocked() {
    stopping_ = false;
    multi_ = curl_->multi_init();
    worker_ = std::thread([this] { run(); });
}

void HttpClient::waitIdle() {
    std::unique_lock lock(mutex_);
    // The count falls after deliver() has posted, so zero means that the responses are in the main
    // thread's queue, not that their callbacks have run.
    idle_.wait(lock, [this] { return unfinished_ == 0; });
}

bool HttpClient::waitIdleFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return unfinished_ == 0; });
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable()) return;
        stopping_ = true;
        curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    }
    // Joined without the mutex: the worker takes it to look at stopping_ and to finish a transfer,
    // and would otherwise wait for this thread forever.
    worker_.join();
    std::lock_guard lock(mutex_);
    // The worker has detached its easy handles by now, so the multi handle can go.
    curl_->multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    worker_ = std::thread();
    queued_.clear();
    // Abandoned requests never reach finish(), so the count is reset by hand and the waiters are
    // woken here.
    unfinished_ = 0;
    idle_.notify_all();
}

// The log lines come before the moves, which empty the response and the callback. A request
// without a callback is just logged.
void HttpClient::deliver(HttpRequest& request, HttpResponse response) {
    response.tag = request.tag;
    const std::string url = loggableUrl(request.url);
    if (response.error.empty())
        log::debug("HttpClient: %s %s [%s] -> %ld", methodName(request.method), url.c_str(), response.tag.c_str(),
                   response.status);
    else
        log::warning("HttpClient: %s %s [%s] failed: %s", methodName(request.method), url.c_str(), response.tag.c_str(),
                     response.error.c_str());
    if (request.callback)
        MainThreadQueue::instance().post(
            [callback = std::move(request.callback), response = std::move(response)] { callback(response); });
}

void HttpClient::run() {
    const CurlLibrary& curl = *curl_;
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> active;

    // Runs on the worker for each transfer that ends, refused ones included. The easy handle must
    // still be alive, since the status and the redirect target are read from it. Delivery happens
    // outside the mutex and before the count drops, which is the order waitIdle() relies on.
    auto finish = [&](Transfer* t, CURLcode code) {
        if (t->easy) curl.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        const long status = t->response.status;
        char* location = nullptr;
        // The address belongs to the easy handle, so it is copied into the response before that
        // handle is freed.
        if (t->easy && !t->request.followRedirects && status >= 300 && status < 400 &&
            curl.easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            t->response.redirectUrl = location;
        if (code != CURLE_OK) t->response.error = errorText(*t, code);
        deliver(t->request, std::move(t->response));
        std::lock_guard lock(mutex_);
        --unfinished_;
        if (unfinished_ == 0) idle_.notify_all();
    };

    for (;;) {
        std::deque<std::pair<HttpRequest, Limits>> incoming;
        {
            // Held just for the swap, so senders do not wait while transfers are set up. On a stop
            // the queue is left for shutdown() to clear.
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            incoming.swap(queued_);
        }
        for (auto& [request, limits] : incoming) {
            auto t = std::make_unique<Transfer>(curl);
            t->request = std::move(request);
            t->limits = limits;
            // A refused request never joins the multi handle or active. Its reason goes into the
            // error buffer because errorText() prefers that over the text of the code passed to
            // finish().
            if (std::string problem = configure(*t); !problem.empty()) {
                std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "%s", problem.c_str());
                finish(t.get(), CURLE_BAD_FUNCTION_ARGUMENT);
                continue;
            }
            curl.multi_add_handle(multi, t->easy);
            active.push_back(std::move(t));
        }
        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied first: the message is no longer valid once its handle is removed from the
            // multi handle.
            const CURLcode code = message->data.result;
            curl.multi_remove_handle(multi, message->easy_handle);
            finish(t, code);
            // Frees the Transfer and its easy handle, which must be off the multi handle by then.
            std::erase_if(active, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
        }
        // Sleeps until a socket is ready, a curl timer is due or a wakeup arrives, for one second
        // at most.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut off by a stop are detached before active destroys them; their callbacks are
    // not posted.
    for (auto& t : active) curl.multi_remove_handle(multi, t->easy);
}

}  // namespace eng
