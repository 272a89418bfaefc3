// The running game's channel: a second start's request reaches it, whatever
// the spelling of the folder, and nothing but a request of this program does.
#include "engine/app/instance_channel.h"

#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#include <optional>

namespace {

class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = freshTestFolder("heartline_channel").string(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Polls once and returns what the handler was given. A sender in the same test must therefore
    // have written its bytes before this is called.
    std::vector<eng::InstanceRequest> answered(eng::InstanceChannel& channel) {
        std::vector<eng::InstanceRequest> got;
        channel.poll([&](const eng::InstanceRequest& r) { got.push_back(r); });
        return got;
    }

    std::string dir_;
};

TEST_F(InstanceChannelTest, NoGameListeningMeansTheRequestIsNotConfirmed) {
    // Nobody will answer, so the timeout is short: the call should end after about 50 ms with
    // false.
    EXPECT_FALSE(eng::InstanceChannel::send(dir_, {eng::InstanceRequest::Raise, ""}, std::chrono::milliseconds(50)));
}

// send waits for the answer, which poll gives: the game's side runs on its own thread here.
TEST_F(InstanceChannelTest, ARequestReachesTheGameOnTheSameFolderSpeltAnotherWay) {
    eng::InstanceChannel game;
    ASSERT_TRUE(game.listen(dir_ + "/"));
    // Written only by the answering thread and read after the join, so it needs no lock; done is
    // atomic because both threads use it while running.
    std::vector<eng::InstanceRequest> got;
    std::atomic<bool> done{false};
    std::thread answering([&] {
        while (!done) {
            game.poll([&](const eng::InstanceRequest& r) { got.push_back(r); });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const std::string otherSpelling = dir_ + "/./";
    // EXPECT rather than ASSERT while the thread runs: leaving the test early would destroy a
    // joinable std::thread, which ends the process.
    EXPECT_TRUE(eng::InstanceChannel::send(otherSpelling, {eng::InstanceRequest::Raise, ""}));
    EXPECT_TRUE(eng::InstanceChannel::send(dir_, {eng::InstanceRequest::Open, "randomWait_M_3"}));
    // Both sends have returned by now. The loop finishes the poll it is in before it looks at
    // done, so got is complete after the join.
    done = true;
    answering.join();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, eng::InstanceRequest::Raise);
    EXPECT_EQ(got[1].kind, eng::InstanceRequest::Open);
    EXPECT_EQ(got[1].what, "randomWait_M_3");
}

TEST_F(InstanceChannelTest, ALineThatIsNoRequestIsDropped) {
    eng::InstanceChannel game;
    ASSERT_TRUE(game.listen(dir_));
    const std::string name = eng::InstanceChannel::socketName(dir_);
    // An unknown word, an open without a name, a name with a blank in it, a line of 201 bytes, and
    // a known word that lacks its closing newline.
    for (const std::string& line : {std::string("quit\n"), std::string("open \n"), std::string("open a b\n"),
                                    std::string(200, 'x') + "\n", std::string("raise")}) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A name in Linux's abstract namespace: the first byte of sun_path stays zero from the
        // initialiser and the name starts after it, so no file appears on the disk.
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        // The length has to end exactly after the name. In the abstract namespace trailing zero
        // bytes belong to the name, so passing sizeof(address) would look for a different socket.
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address),
                            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
                  0);
        ASSERT_EQ(::send(fd, line.data(), line.size(), 0), static_cast<ssize_t>(line.size()));
        // Polled while the connection is still open, so the unfinished "raise" is seen as a line
        // that may yet go on.
        EXPECT_TRUE(answered(game).empty()) << line;
        ::close(fd);
    }
}

TEST(InstanceRequest, ReadsOnlyItsOwnLines) {
    struct Case {
        const char* line;
        std::optional<eng::InstanceRequest::Kind> kind;
    };
    const Case cases[] = {
        {"raise", eng::InstanceRequest::Raise},
        {"open FristMessage_F_8", eng::InstanceRequest::Open},
        {"raise now", std::nullopt},
        {"open ", std::nullopt},
        {"open tab\there", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto request = eng::InstanceRequest::parse(c.line);
        EXPECT_EQ(request.has_value(), c.kind.has_value()) << c.line;
        // The check above does not stop the test, so both optionals are tested before they are
        // dereferenced.
        if (request && c.kind) {
            EXPECT_EQ(request->kind, *c.kind) << c.line;
        }
    }
    // line() adds the newline that goes over the socket, while parse takes the text without it.
    EXPECT_EQ((eng::InstanceRequest{eng::InstanceRequest::Open, "x_1"}).line(), "open x_1\n");
}

}  // namespace
