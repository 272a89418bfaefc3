// The stand-in promotion server against hostile clients, on raw sockets:
// clients that hold a connection open without finishing their request, a
// body declared larger than the server takes, a path that tries to write a
// log line of its own, the credential sent in clear, a link planted where
// the device number is written.
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/promo_test_server.h"
#include "tests/support/test_folder.h"
#include "tools/promo_server.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr const char* kCredential = "heartline:test-secret";

// A raw connection: it sends what it is told and reads what comes within a time.
class RawClient {
public:
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) const {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives before the server closes or `within` passes.
    std::string answer(std::chrono::milliseconds within) const {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return got;
            got.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

// A request's head left unfinished, as a slow client sends it.
const std::string kUnfinishedHead = "GET /ad/android/house_top/ HTTP/1.1\r\nHost: 127.0.0.1\r\n";

class PromoServerTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = freshTestFolder("heartline_promo_server");
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " +
                                (dir_ / "promo.key").string() + " -out " + (dir_ / "promo.pem").string() +
                                " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        options_ = testPromoServerOptions(dir_.string());
        options_.credential = kCredential;
        options_.certFile = (dir_ / "promo.pem").string();
        options_.keyFile = (dir_ / "promo.key").string();
    }
    void TearDown() override {
        if (server_) server_->stop();
        fs::remove_all(dir_);
    }

    void start() {
        server_ = std::make_unique<promo::PromoServer>(options_);
        ASSERT_TRUE(server_->start()) << server_->error();
    }

    // The page a client that finished its request is given, within two seconds.
    int pageStatus() const {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_connection_timeout(std::chrono::seconds(2));
        client.set_read_timeout(std::chrono::seconds(2));
        auto res = client.Get(std::string(promo::kIconStripPath));
        return res ? res->status : -1;
    }

    std::unique_ptr<httplib::SSLClient> secureClient() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->tlsPort());
        client->enable_server_certificate_verification(false);  // the test's own certificate
        client->set_read_timeout(std::chrono::seconds(5));
        return client;
    }

    template <class Client>
    static int logIn(Client& client) {
        const std::string user = std::string(kCredential).substr(0, std::string(kCredential).find(':'));
        client.set_basic_auth(user.c_str(), std::string(kCredential).substr(user.size() + 1).c_str());
        auto res = client.Post(std::string(promo::kLoginPath), "", "application/x-www-form-urlencoded");
        return res ? res->status : -1;
    }

    fs::path dir_;
    promo::ServerOptions options_;
    std::unique_ptr<promo::PromoServer> server_;
};

TEST_F(PromoServerTest, ClientsThatNeverFinishTheirRequestDoNotStopTheAnswers) {
    // As many as this machine's cpp-httplib pool has workers, and more.
    start();
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawClient>(server_->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(kUnfinishedHead));
    }
    EXPECT_EQ(pageStatus(), 200);
}

TEST_F(PromoServerTest, TheRequestDeadlineFreesAWorkerThatEachReadWouldKeepWaiting) {
    options_.limits.workers = 2;
    options_.limits.waitLimit = std::chrono::seconds(30);
    options_.limits.requestDeadline = std::chrono::milliseconds(300);
    start();
    RawClient first(server_->port()), second(server_->port());
    ASSERT_TRUE(first.send(kUnfinishedHead));
    ASSERT_TRUE(second.send(kUnfinishedHead));
    EXPECT_EQ(pageStatus(), 200);
    // Ended by the server long before the wait limit: the head never came whole.
    EXPECT_THAT(first.answer(std::chrono::seconds(2)), StartsWith("HTTP/1.1 400"));
}

TEST_F(PromoServerTest, TheRequestDeadlineCoversTheTlsHandshake) {
    options_.limits.workers = 2;
    options_.limits.waitLimit = std::chrono::seconds(30);
    options_.limits.requestDeadline = std::chrono::milliseconds(300);
    start();
    // Connected, and never a byte of a handshake.
    RawClient first(server_->tlsPort()), second(server_->tlsPort());
    ASSERT_TRUE(first.connected() && second.connected());
    auto client = secureClient();
    client->set_read_timeout(std::chrono::seconds(2));
    EXPECT_EQ(logIn(*client), 200);
}

TEST_F(PromoServerTest, AConnectionThatFindsTheQueueFullIsToldAtOnce) {
    options_.limits.workers = 1;
    options_.limits.queuedConnections = 1;
    start();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<RawClient>(server_->port()));
    // One worker and one place in the queue: at least one of three is refused.
    int busy = 0;
    for (const auto& c : clients) busy += c->answer(std::chrono::milliseconds(500)).rfind("HTTP/1.1 503", 0) == 0;
    EXPECT_GE(busy, 1);
}

TEST_F(PromoServerTest, ABodyOverTheCapIsRefusedBeforeAnyOfItIsRead) {
    start();
    // Declared lengths over the cap, past 32 bits and 64 bits, and unreadable.
    for (const char* length : {"3000000000", "131073", "99999999999999999999999", "-1", "12abc"}) {
        SCOPED_TRACE(length);
        RawClient client(server_->port());
        ASSERT_TRUE(client.send("POST /ad/android/house_top/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                std::string(length) + "\r\n\r\n"));
        EXPECT_THAT(client.answer(std::chrono::seconds(2)), StartsWith("HTTP/1.1 413"));
    }
}

TEST_F(PromoServerTest, ARequestCannotWriteALineOfItsOwnIntoTheLog) {
    start();
    httplib::Client client("127.0.0.1", server_->port());
    // Decoded by the server into a line break, an escape sequence and a backslash.
    ASSERT_TRUE(client.Get("/promo/pictures/a%0Apromo-server:%20GET%20forged%1B[2J%5C"));
    const auto lines = server_->logLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
    EXPECT_THAT(lines.back(), HasSubstr("a\\x0apromo-server: GET forged\\x1b[2J\\\\ 404"));
}

TEST_F(PromoServerTest, TheLoginIsServedOverHttpsOnlyAndThePagesOnBothPorts) {
    start();
    httplib::Client plain("127.0.0.1", server_->port());
    EXPECT_EQ(logIn(plain), 404);
    auto secure = secureClient();
    EXPECT_EQ(logIn(*secure), 200);
    auto plainSibling = plain.Get(std::string(promo::kSiblingPath));
    auto secureSibling = secure->Get(std::string(promo::kSiblingPath));
    ASSERT_TRUE(plainSibling && secureSibling);
    EXPECT_EQ(plainSibling->status, 200);
    EXPECT_EQ(secureSibling->status, 200);
    EXPECT_THAT(secureSibling->body, HasSubstr("Velmorandi on the store"));
}

TEST_F(PromoServerTest, TheDeviceNumberIsNeverWrittenThroughALinkPlantedBesideIt) {
    const fs::path victim = dir_ / "victim.txt";
    std::ofstream(victim) << "keep me\n";
    fs::create_symlink(victim, dir_ / "promo_devices.txt.tmp");
    start();
    auto client = secureClient();
    ASSERT_EQ(logIn(*client), 200);
    ASSERT_EQ(logIn(*client), 200);
    std::ifstream victimIn(victim), counterIn(dir_ / "promo_devices.txt");
    std::string victimText, counterText;
    std::getline(victimIn, victimText);
    std::getline(counterIn, counterText);
    EXPECT_EQ(victimText, "keep me");
    EXPECT_EQ(counterText, "2");
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp-"))) << "a temporary file left behind";
}

}  // namespace
