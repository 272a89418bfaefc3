// One game per data folder, and a way to reach the one that runs: the game
// holding a folder's lock listens on an abstract Unix socket named from the
// folder and the user, and a second start asks it to come to the front (or to
// open what a reminder was about) instead of running beside it. Only processes
// of the same user are answered (the peer's credentials are checked), and a
// request is one short line: anything longer or unknown is dropped.
//
//   eng::InstanceChannel channel;
//   channel.listen(folder);                       // the running game
//   channel.poll([](const eng::InstanceRequest& r) { ... });   // every frame
//   eng::InstanceChannel::send(folder, {eng::InstanceRequest::Raise, ""});  // a second start
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct InstanceRequest {
    enum Kind { Raise, Open };
    Kind kind = Raise;
    std::string what;  // Open: what to open (a reminder's tag), printable ASCII only

    std::string line() const;
    // Empty when the line is not a request this program makes.
    static std::optional<InstanceRequest> parse(std::string_view line);
};

class InstanceChannel {
public:
    static constexpr size_t kMaxLine = 96;

    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    ~InstanceChannel() { close(); }

    // The socket's name for a folder: the same for every spelling of the folder's path.
    static std::string socketName(const std::string& folder);

    bool listen(const std::string& folder);
    void close();
    bool listening() const { return fd_ >= 0; }
    // Answers the requests waiting now, without blocking on a silent peer for
    // longer than a moment; each one is handed to handler on this thread.
    void poll(const std::function<void(const InstanceRequest&)>& handler);

    // True once the game on folder confirmed the request.
    static bool send(const std::string& folder, const InstanceRequest& request,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

private:
    int fd_ = -1;
};

}  // namespace eng
