// The data folder's running game, reachable by a second start (see instance_channel.h).
#include "engine/app/instance_channel.h"

#include "engine/base/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace eng {
namespace {

constexpr std::string_view kRaise = "raise";
// The blank belongs to the prefix: a bare "open" is no request.
constexpr std::string_view kOpen = "open ";
// The line end is part of the answer; readLine() strips it, so send() puts it back before
// comparing.
constexpr std::string_view kConfirmed = "ok\n";
// How long a connected peer may take to say its line.
constexpr int kPeerLineMillis = 200;

// An abstract name (a leading NUL): nothing on the disk, gone with the process.
socklen_t abstractAddress(const std::string& name, sockaddr_un& address) {
    // The zeroing also leaves sun_path[0] as the NUL that marks an abstract name, which is why the
    // copy starts at index 1.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    // In an abstract name every byte the length covers counts, zeros too, so the length ends right
    // behind the name. poll()'s side and send()'s side must both compute it here to meet.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// The kernel supplies the peer's user, not the peer itself. It serves both ends: poll() checks who
// connected, send() checks who listens. A failed query counts as another user.
bool samePlainUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// One line of at most kMaxLine bytes, read within millis; empty otherwise.
std::string readLine(int fd, int millis) {
    std::string line;
    char buffer[InstanceChannel::kMaxLine + 1];
    // One deadline for the whole line: a peer that sends byte by byte gets no more time than one
    // that sends it at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (line.size() <= InstanceChannel::kMaxLine) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return {};
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero means the peer closed before its line end; what came so far is dropped, not taken
        // as a line.
        if (n <= 0) return {};
        line.append(buffer, static_cast<size_t>(n));
        // The limit leaves out the line end: 96 bytes before it pass, 97 do not. Bytes after the
        // first line end are ignored.
        if (size_t end = line.find('\n'); end != std::string::npos)
            return end <= InstanceChannel::kMaxLine ? line.substr(0, end) : "";
    }
    return {};
}

// A partial send counts as failure; the texts are short enough for one call. Without MSG_NOSIGNAL
// a peer that has already gone would end the process with SIGPIPE.
bool sendAll(int fd, std::string_view text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// 0x21 to 0x7e leaves out blanks and line ends, so a tag cannot split its request line. Bytes
// above ASCII fail whether char is signed or not.
bool printable(std::string_view text) {
    for (char c : text)
        if (c < 0x21 || c > 0x7e) return false;
    return !text.empty();
}

}  // namespace

std::string InstanceRequest::line() const {
    return (kind == Raise ? std::string(kRaise) : std::string(kOpen) + what) + "\n";
}

// Takes the line without its line end, as readLine() returns it. "raise" must match whole; "open "
// needs at least one printable character after it.
std::optional<InstanceRequest> InstanceRequest::parse(std::string_view line) {
    if (line == kRaise) return InstanceRequest{Raise, ""};
    if (line.substr(0, kOpen.size()) == kOpen && printable(line.substr(kOpen.size())))
        return InstanceRequest{Open, std::string(line.substr(kOpen.size()))};
    return std::nullopt;
}

std::string InstanceChannel::socketName(const std::string& folder) {
    std::error_code error;
    // Made absolute first, then symbolic links and dots are resolved; the weak form also accepts a
    // folder that does not exist yet.
    std::string path = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error).string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // FNV-1a: stable across builds, so an installed game and a built one agree.
    uint64_t hash = 14695981039346656037ull;
    // The cast keeps bytes above 0x7f from being sign-extended into the upper bits, which would
    // make the hash depend on the platform's char.
    for (char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char name[64];
    // The user's id is in the name, so two users naming the same folder do not compete for one
    // socket.
    std::snprintf(name, sizeof name, "heartline-%u-%016llx", static_cast<unsigned>(::geteuid()),
                  static_cast<unsigned long long>(hash));
    return name;
}

bool InstanceChannel::listen(const std::string& folder) {
    // The old socket goes first: its name stays taken while it is open, and listening again on the
    // same folder would fail at bind.
    close();
    // Non-blocking, so that accept4 in poll() returns even if the waiting peer has vanished since
    // the look. Close-on-exec, so that a program started by the game does not keep the name taken.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address;
    socklen_t length = abstractAddress(socketName(folder), address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
        log::warning("InstanceChannel: cannot listen for a second start (%s)", std::strerror(errno));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceChannel::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Makes a second close(), such as the destructor's, do nothing instead of closing a descriptor
    // number since given to something else.
    fd_ = -1;
}

void InstanceChannel::poll(const std::function<void(const InstanceRequest&)>& handler) {
    if (fd_ < 0) return;
    for (;;) {
        // Called every turn of the loop: accept4 makes a socket before it
        // finds that nobody is waiting, a look costs far less.
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 0) != 1) return;
        int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) return;
        if (!samePlainUser(peer)) {
            log::warning("InstanceChannel: a request from another user was refused");
            ::close(peer);
            continue;
        }
        // A silent or overlong peer gives an empty line, which parse() refuses. Each silent one
        // can hold this thread for the full kPeerLineMillis.
        auto request = InstanceRequest::parse(readLine(peer, kPeerLineMillis));
        // Confirmed before the handler runs: the answer says the request was read, not that it was
        // carried out, and a slow handler does not let the sender time out.
        if (request) sendAll(peer, kConfirmed);
        ::close(peer);
        if (request)
            handler(*request);
        else
            log::warning("InstanceChannel: a request that does not read was dropped");
    }
}

bool InstanceChannel::send(const std::string& folder, const InstanceRequest& request,
                           std::chrono::milliseconds timeout) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address;
    socklen_t length = abstractAddress(socketName(folder), address);
    // The steps stop at the first failure: with nobody listening connect fails, and the listener's
    // user is checked before anything is written. The timeout covers only the wait for the answer.
    bool confirmed = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && samePlainUser(fd) &&
                     sendAll(fd, request.line()) &&
                     readLine(fd, static_cast<int>(timeout.count())) + "\n" == kConfirmed;
    ::close(fd);
    return confirmed;
}

}  // namespace eng
