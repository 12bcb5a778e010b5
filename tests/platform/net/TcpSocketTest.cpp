#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/FrameDriver.h"
#include "support/GameServer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What the I/O thread reported, with bounded waits for it.
class Reports {
 public:
  // Notifies under the lock: a waiter that returns may destroy this at once.
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(what));
    changed_.notify_all();
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return items_.size() >= count; });
  }
  std::vector<std::string> items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> items_;
};

std::string Outcome(std::error_code error) { return error ? error.message() : "ok"; }

class TcpSocketTest : public ::testing::Test {
 protected:
  // Connects a socket to the server at `address`, waiting for the outcome.
  std::shared_ptr<TcpSocket> Connect(const IpAddress& address, std::uint16_t port, std::string* outcome = nullptr) {
    auto socket = TcpSocket::Open(address);
    Reports done;
    socket->AsyncConnect(address, port, [&](std::error_code error) { done.Add(Outcome(error)); });
    EXPECT_TRUE(done.WaitFor(1));
    if (outcome) *outcome = done.items().at(0);
    return socket;
  }

  // Reads until `bytes` have come or the peer closes; each read is one report.
  void ReadLoop(const std::shared_ptr<TcpSocket>& socket, Reports& reports) {
    socket->AsyncReceive(buffer_, [this, socket, &reports](std::size_t n, std::error_code error) {
      if (error || n == 0) {
        reports.Add("end: " + Outcome(error));
        return;
      }
      reports.Add(std::string(reinterpret_cast<const char*>(buffer_.data()), n));
      ReadLoop(socket, reports);
    });
  }

  support::FrameDriver frames;  // sockets share the engine's I/O thread
  support::GameServer server;
  std::array<std::uint8_t, 1024> buffer_{};
};

TEST_F(TcpSocketTest, ConnectsOverBothFamiliesAndCarriesBytesBothWays) {
  for (const IpAddress& address : {IpAddress{"127.0.0.1", false}, IpAddress{"::1", true}}) {
    const std::uint16_t port = address.v6 ? server.port6() : server.port();
    const int before = server.accepted();
    std::string outcome;
    auto socket = Connect(address, port, &outcome);
    ASSERT_EQ(outcome, "ok") << address.text;
    EXPECT_TRUE(socket->IsConnected());
    ASSERT_TRUE(server.WaitForAccepted(before + 1));

    Reports received;
    ReadLoop(socket, received);
    socket->Send(Bytes(std::string("hello ") + address.text + '\0'));
    ASSERT_TRUE(server.WaitForTexts(before + 1));
    EXPECT_EQ(server.texts().back(), "hello " + address.text);
    ASSERT_TRUE(server.Send("reply"));
    ASSERT_TRUE(received.WaitFor(1));
    EXPECT_EQ(received.items()[0], "reply");

    // The peer closing ends the reads with one of nothing.
    server.CloseConnections();
    ASSERT_TRUE(received.WaitFor(2));
    EXPECT_EQ(received.items()[1], "end: ok");
  }
}

TEST_F(TcpSocketTest, SendsFromSeveralThreadsArriveWholeAndInCallOrder) {
  auto socket = Connect({"127.0.0.1", false}, server.port());
  ASSERT_TRUE(socket->IsConnected());
  constexpr int kEach = 300;
  const std::string big(20000, 'x');  // larger than one write of the socket may take
  auto sender = [&](char who) {
    for (int i = 0; i < kEach; ++i) {
      socket->Send(Bytes(std::string(1, who) + std::to_string(i) + (i % 50 == 0 ? big : std::string()) + '\0'));
    }
  };
  std::thread other(sender, 'b');
  sender('a');
  other.join();
  ASSERT_TRUE(server.WaitForTexts(2 * kEach));
  int next[2] = {0, 0};
  for (const std::string& text : server.texts()) {
    const int who = text[0] - 'a';
    ASSERT_TRUE(who == 0 || who == 1) << text.substr(0, 20);
    const std::string expected = std::to_string(next[who]) + (next[who] % 50 == 0 ? big : std::string());
    EXPECT_EQ(text.substr(1), expected) << "sender " << text[0];
    ++next[who];
  }
  EXPECT_EQ(next[0], kEach);
  EXPECT_EQ(next[1], kEach);
}

TEST_F(TcpSocketTest, ARefusedConnectReportsItsError) {
  support::GameServer closed;
  const std::uint16_t port = closed.port();
  closed.Refuse();
  std::string outcome;
  auto socket = Connect({"127.0.0.1", false}, port, &outcome);
  EXPECT_EQ(outcome, std::make_error_code(std::errc::connection_refused).message());
  EXPECT_FALSE(socket->IsConnected());
}

TEST_F(TcpSocketTest, CloseFromEitherThreadEndsPendingWorkAndLaterSendsAreIgnored) {
  // Closed by the main thread while a read waits.
  auto socket = Connect({"127.0.0.1", false}, server.port());
  Reports reads;
  ReadLoop(socket, reads);
  socket->Close();
  socket->Close();
  EXPECT_TRUE(socket->IsClosed());
  EXPECT_FALSE(socket->IsConnected());
  ASSERT_TRUE(reads.WaitFor(1));
  EXPECT_EQ(reads.items()[0], "end: " + std::make_error_code(std::errc::operation_canceled).message());
  socket->Send(Bytes(std::string("late") + '\0'));
  ASSERT_TRUE(server.WaitForClosedByClient(1));
  EXPECT_TRUE(server.texts().empty());

  // Closed by its own handler on the I/O thread, and let go of right after:
  // the handler's share keeps it valid to the end.
  auto second = Connect({"127.0.0.1", false}, server.port());
  ASSERT_TRUE(server.WaitForAccepted(2));
  Reports closedInHandler;
  second->AsyncReceive(buffer_, [&closedInHandler, second](std::size_t n, std::error_code) mutable {
    second->Close();
    second.reset();
    closedInHandler.Add(std::to_string(n));
  });
  second.reset();
  ASSERT_TRUE(server.Send("x"));
  ASSERT_TRUE(closedInHandler.WaitFor(1));
  EXPECT_EQ(closedInHandler.items()[0], "1");
  EXPECT_TRUE(server.WaitForClosedByClient(2));
}

TEST(TcpSocketNoEngineTest, ASocketMadeWithNoEngineRunsOnAThreadOfItsOwn) {
  support::GameServer server;
  auto socket = TcpSocket::Open({"::1", true});
  Reports done;
  socket->AsyncConnect({"::1", true}, server.port6(), [&](std::error_code error) { done.Add(Outcome(error)); });
  ASSERT_TRUE(done.WaitFor(1));
  EXPECT_EQ(done.items()[0], "ok");
  socket->Send(Bytes(std::string("alone") + '\0'));
  ASSERT_TRUE(server.WaitForTexts(1));
  EXPECT_EQ(server.texts()[0], "alone");
}

}  // namespace
}  // namespace platform
