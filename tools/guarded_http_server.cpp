// Connections served under deadlines and caps; see guarded_http_server.h.
#include "tools/guarded_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace promo {
namespace {

using Clock = std::chrono::steady_clock;

// Set on the listening thread while it closes a connection that found the queue full.
thread_local bool t_shedding = false;

// A fixed set of workers behind a queue of at most `capacity` connections;
// past it the connection is handled on the spot, as shed (see t_shedding).
class BoundedPool final : public httplib::TaskQueue {
public:
    BoundedPool(size_t workers, size_t capacity) : capacity_(capacity) {
        // A client that hangs up mid-answer makes a TLS write raise SIGPIPE on the
        // writing thread: blocked there, the write fails with EPIPE instead.
        sigset_t pipe, previous;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // A new thread inherits the signal mask of the thread that creates it, so the block has to
        // be in place before the workers start; the caller's own mask is put back afterwards.
        pthread_sigmask(SIG_BLOCK, &pipe, &previous);
        // At least one worker, since with none the queued connections would never be handled.
        for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i) threads_.emplace_back([this] { work(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ~BoundedPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            // Only waiting connections count, not those being served: 4 workers and a capacity of
            // 16 hold up to 20 connections before one is shed.
            if (jobs_.size() < capacity_) {
                jobs_.push_back(std::move(fn));
                ready_.notify_one();
                return;
            }
        }
        // The mutex is already released, so workers go on while this thread sheds. The flag is how
        // process_and_close_socket learns of it, and being thread-local it does not touch
        // connections on the workers.
        t_shedding = true;
        fn();
        t_shedding = false;
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            // The destructor calls this again after an explicit shutdown; the threads must not be
            // joined twice.
            if (down_) return;
            down_ = true;
        }
        ready_.notify_all();
        // Joined without holding the mutex, which the workers need in order to empty the queue and
        // leave.
        for (std::thread& t : threads_) t.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return down_ || !jobs_.empty(); });
                if (jobs_.empty()) return;  // down, and nothing left to close
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so one slow connection does not keep other workers from the
            // queue.
            fn();
        }
    }

    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool down_ = false;
};

// Waits for the socket to be ready for `events` until `until`, in short
// slices so that a stopping server does not wait out a slow client.
bool waitFor(int fd, short events, Clock::time_point until, const std::atomic<bool>& stopping) {
    constexpr auto kSlice = std::chrono::milliseconds(100);
    while (!stopping) {
        const auto left = until - Clock::now();
        // The deadline is tested before polling, so once it has passed the answer is false even if
        // the socket is ready.
        if (left <= Clock::duration::zero()) return false;
        pollfd p{fd, events, 0};
        const auto slice = std::min<Clock::duration>(left, kSlice);
        // Rounded up, because 0.4 ms left would otherwise become a poll of 0 ms and the loop would
        // spin until the deadline.
        const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
        const int r = ::poll(&p, 1, ms);
        if (r > 0) return true;  // an error or a hang-up too: the next read or write reports it
        // An expired slice or an interrupted poll goes round again; any other failure gives up.
        if (r < 0 && errno != EINTR) return false;
    }
    return false;
}

// Tells what a TLS call that could not finish is waiting for. A TLS read may need to write and the
// reverse, so the direction comes from OpenSSL and not from the kind of call. Zero means that
// retrying is no use. It must follow the failed call directly on the same thread, as it also looks
// at that thread's error queue.
short eventsFor(SSL* ssl, int result) {
    switch (SSL_get_error(ssl, result)) {
        case SSL_ERROR_WANT_READ: return POLLIN;
        case SSL_ERROR_WANT_WRITE: return POLLOUT;
        default: return 0;
    }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // On failure, or for a peer that is not IPv4, ip and port keep what the caller put in them.
    if (r != 0 || addr.ss_family != AF_INET) return;
    const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in.sin_port);
}

// The connection as cpp-httplib reads and writes it, over a non-blocking
// socket (and TLS when given): every read waits at most until the request's
// deadline, every write until the answer's.
class GuardedStream final : public httplib::Stream {
public:
    // Borrows everything: the limits and the stop flag are references that must outlive the
    // stream, and the socket and TLS object are closed by process_and_close_socket.
    GuardedStream(int fd, SSL* ssl, const ConnectionLimits& limits, Clock::time_point requestEnd,
                  const std::atomic<bool>& stopping)
        : fd_(fd),
          ssl_(ssl),
          limits_(limits),
          requestEnd_(requestEnd),
          budget_(limits.maxRequestBytes),
          stopping_(stopping) {}

    bool is_readable() const override {
        // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling alone
        // could wait for data that is already here.
        return (ssl_ && SSL_pending(ssl_) > 0) || waitFor(fd_, POLLIN, readUntil(), stopping_);
    }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, writeUntil(), stopping_); }

    ssize_t read(char* ptr, size_t size) override {
        if (budget_ == 0) return -1;  // more than a request may be
        // The cap also keeps one read from overrunning the budget: with 100 bytes left, a read of
        // 4096 asks for 100, and the next read fails.
        size = std::min({size, budget_, size_t{INT_MAX}});
        for (;;) {
            ssize_t n;
            short events = POLLIN;
            if (ssl_) {
                const int r = SSL_read(ssl_, ptr, static_cast<int>(size));
                // A proper TLS close is reported as end of stream, just as recv returns 0 on a
                // plain socket.
                if (r <= 0 && SSL_get_error(ssl_, r) == SSL_ERROR_ZERO_RETURN) return 0;
                n = r > 0 ? r : -1;
                if (r <= 0) events = eventsFor(ssl_, r);
            } else {
                n = ::recv(fd_, ptr, size, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) events = 0;
            }
            if (n >= 0) {
                budget_ -= static_cast<size_t>(n);
                return n;
            }
            // A wait that succeeds leads to another try; a fatal error, a missed deadline or a
            // stopping server ends the read with -1.
            if (!events || !waitFor(fd_, events, readUntil(), stopping_)) return -1;
        }
    }

    ssize_t write(const char* ptr, size_t size) override {
        // The answer's clock starts at the first write, so the time a handler takes to prepare the
        // answer is not charged to it.
        if (answerEnd_ == Clock::time_point{}) answerEnd_ = Clock::now() + limits_.answerDeadline;
        size = std::min(size, size_t{INT_MAX});
        for (;;) {
            ssize_t n;
            short events = POLLOUT;
            if (ssl_) {
                // After a "want" result OpenSSL expects the same write again, so ptr and size must
                // not change between rounds. A short write is returned as it is, and the caller
                // sends the rest.
                const int r = SSL_write(ssl_, ptr, static_cast<int>(size));
                n = r > 0 ? r : -1;
                if (r <= 0) events = eventsFor(ssl_, r);
            } else {
                // The flag turns a vanished client into an EPIPE error instead of a signal.
                n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) events = 0;
            }
            if (n >= 0) return n;
            if (!events || !waitFor(fd_, events, writeUntil(), stopping_)) return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    // The wait limit starts afresh with each wait while the request's end stays fixed. With a 5 s
    // limit and a 10 s deadline, a silent client is dropped after 5 s and one that trickles bytes
    // after 10 s.
    Clock::time_point readUntil() const { return std::min(requestEnd_, Clock::now() + limits_.waitLimit); }
    Clock::time_point writeUntil() const {
        // Before the first write there is no fixed end yet, so asking whether the stream is
        // writable uses a provisional one and does not start the clock.
        const auto end = answerEnd_ == Clock::time_point{} ? Clock::now() + limits_.answerDeadline : answerEnd_;
        return std::min(end, Clock::now() + limits_.waitLimit);
    }

    const int fd_;
    SSL* const ssl_;
    const ConnectionLimits& limits_;
    const Clock::time_point requestEnd_;
    Clock::time_point answerEnd_{};
    size_t budget_;
    const std::atomic<bool>& stopping_;
};

void closeSocket(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
    // cpp-httplib calls this when it begins to listen and owns the pool it gets back.
    new_task_queue = [this] { return new BoundedPool(limits_.workers, limits_.queuedConnections); };
    // Chunked bodies are counted as they come; a declared length is refused before any of it is read.
    set_payload_max_length(limits_.maxRequestBytes);
}

GuardedServer::~GuardedServer() {
    shutDown();
    if (ctx_) SSL_CTX_free(ctx_);
}

bool GuardedServer::useCertificate(const std::string& certFile, const std::string& keyFile, std::string& error) {
    // The new context is built completely before it replaces ctx_, so a bad certificate or key
    // leaves the earlier one in use.
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    const bool ok = ctx && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1 &&
                    SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) == 1 &&
                    SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                    SSL_CTX_check_private_key(ctx) == 1;
    if (!ok) {
        char reason[256] = "no reason given";
        // Takes the oldest queued error, the first cause; the rest is then cleared so that it
        // cannot be blamed on a later TLS call of this thread.
        if (const unsigned long e = ERR_get_error()) ERR_error_string_n(e, reason, sizeof reason);
        ERR_clear_error();
        error = reason;
        SSL_CTX_free(ctx);
        return false;
    }
    if (ctx_) SSL_CTX_free(ctx_);
    ctx_ = ctx;
    return true;
}

void GuardedServer::shutDown() {
    // Set before stop(), so that workers waiting on slow clients give up within about one 100 ms
    // slice.
    stopping_ = true;
    stop();
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    if (t_shedding) {
        // A TLS client could not read a plain answer, and a handshake would hold up the listening
        // thread, so under TLS the connection is just closed.
        if (!ctx_) {
            static constexpr char kBusy[] =
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 5\r\nConnection: close\r\n\r\nbusy\n";
            // MSG_DONTWAIT keeps the listening thread from blocking on a client that does not
            // read; if the notice cannot be sent, it is dropped.
            [[maybe_unused]] const ssize_t sent = ::send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        closeSocket(sock);
        return false;
    }
    // Counted from when a worker picks the connection up, not from its time in the queue. The TLS
    // handshake and the request share this one deadline.
    const auto requestEnd = Clock::now() + limits_.requestDeadline;
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    SSL* ssl = nullptr;
    if (ctx_) {
        ssl = SSL_new(ctx_);
        bool shaken = ssl && SSL_set_fd(ssl, sock) == 1;
        // The socket is non-blocking, so SSL_accept returns whenever it needs more traffic and is
        // called again once the socket is ready. A fatal error, a timeout or a stopping server
        // ends the loop with shaken false.
        for (int r; shaken && (r = SSL_accept(ssl)) != 1;) {
            const short events = eventsFor(ssl, r);
            shaken = events && waitFor(sock, events, std::min(requestEnd, Clock::now() + limits_.waitLimit), stopping_);
        }
        ERR_clear_error();
        if (!shaken) {
            SSL_free(ssl);
            closeSocket(sock);
            return false;
        }
    }
    GuardedStream stream(sock, ssl, limits_, requestEnd, stopping_);
    bool closed = false;
    // The "true" closes the connection after one request, so the stream's byte budget and
    // deadlines hold for exactly one request.
    const bool served = process_request(stream, true, closed, nullptr);
    if (ssl) {
        SSL_shutdown(ssl);  // one try: the close_notify goes out if the socket takes it
        // SSL_free does not close a descriptor given through SSL_set_fd, so the socket is closed
        // separately, and only after the close_notify has had its chance.
        SSL_free(ssl);
        ERR_clear_error();
    }
    closeSocket(sock);
    return served;
}

}  // namespace promo
