#include "net/WGSocketNew.h"

#include "core/Debuger.h"
#include "platform/net/IpAddress.h"
#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/FrameDriver.h"
#include "support/GameServer.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

// An owner that records what its client tells it.
class Owner : public WGISocket {
 public:
  void receiveData(const platform::ByteVector& data) override {
    if (throwOnReceive) throw std::runtime_error("boom");
    std::lock_guard lock(mutex_);
    received_.append(data.begin(), data.end());
    changed_.notify_all();
  }
  void socketConnected() override {
    events.push_back("connected");
    if (onConnected) onConnected();
  }
  void scoketDiconnected() override { events.push_back("disconnected"); }
  void socketConnectFail() override { events.push_back("connect fail"); }

  bool WaitForReceived(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return received_.size() >= bytes; });
  }
  std::string received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

  std::vector<std::string> events;  // main thread only
  std::function<void()> onConnected;
  std::atomic<bool> throwOnReceive{false};

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string received_;
};

// Holds the engine's I/O thread in a receive handler until released, so that
// whatever else wants that thread (a connect's completion) waits.
class IoThreadBlocker {
 public:
  IoThreadBlocker() : socket_(platform::TcpSocket::Open({"127.0.0.1", false})) {
    // The handler shares the state, as it may still be leaving when this goes.
    socket_->AsyncConnect({"127.0.0.1", false}, server_.port(), [this, state = state_](std::error_code error) {
      EXPECT_FALSE(error) << error.message();
      socket_->AsyncReceive(buffer_, [state](std::size_t, std::error_code) {
        std::unique_lock held(state->mutex);
        state->entered = true;
        state->changed.notify_all();
        state->changed.wait_for(held, 10s, [&] { return state->released; });
      });
    });
    EXPECT_TRUE(server_.WaitForAccepted(1));
    EXPECT_TRUE(server_.Send("x"));
    std::unique_lock lock(state_->mutex);
    EXPECT_TRUE(state_->changed.wait_for(lock, 10s, [this] { return state_->entered; }));
  }
  ~IoThreadBlocker() {
    Release();
    socket_->Close();
  }
  void Release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  support::GameServer server_;
  std::shared_ptr<platform::TcpSocket> socket_;
  std::array<std::uint8_t, 16> buffer_{};
};

class WGSocketNewTest : public ::testing::Test {
 protected:
  std::shared_ptr<WGSocketNew> Client() { return std::make_shared<WGSocketNew>(owner); }

  support::FrameDriver frames;
  support::LogCapture log;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  support::GameServer server;
};

TEST_F(WGSocketNewTest, ConnectsByNameOrLiteralOfEitherFamilyAndReportsOnTheNextHandOff) {
  const auto localhost = platform::LookUpFirstAddress("localhost");
  ASSERT_TRUE(localhost);
  int accepted = 0;
  for (const auto& [host, v6] : {std::pair{"127.0.0.1", false}, std::pair{"::1", true},
                                 std::pair{"localhost", localhost->v6}}) {
    const int before = WGSocketNew::socketid.load();
    auto client = Client();
    EXPECT_EQ(client->id, before + 1);
    client->connect(host, v6 ? server.port6() : server.port());
    EXPECT_EQ(client->state(), WGSocketState::connected) << host;
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(client->Connected());
    EXPECT_TRUE(owner->events.empty()) << "nothing before the hand-off";
    client->onUpdate(0);
    EXPECT_EQ(owner->events, std::vector<std::string>{"connected"}) << host;
    client->onUpdate(0);
    EXPECT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(client->state(), WGSocketState::idle);
    ASSERT_TRUE(server.WaitForAccepted(++accepted));
    owner->events.clear();
    client->disconnect();
  }
}

TEST_F(WGSocketNewTest, SendStringEndsEachTextWithOneNulAndReceivedChunksReachTheOwner) {
  auto client = Client();
  client->connect("127.0.0.1", server.port());
  client->sendString("abc");
  client->sendString(std::string("abc") + '\0');  // no second NUL
  client->sendString("");                          // one zero byte
  client->sendString("\xE4\xBD\xA0");               // UTF-8 as it is
  client->sendString(std::nullopt);                // logged, nothing sent
  client->sendString("end");
  ASSERT_TRUE(server.WaitForTexts(5));
  EXPECT_EQ(server.texts(), (std::vector<std::string>{"abc", "abc", "", "\xE4\xBD\xA0", "end"}));
  EXPECT_TRUE(log.Has("sendString: no text to send"));

  ASSERT_TRUE(server.Send("chunk one"));
  ASSERT_TRUE(owner->WaitForReceived(9));
  EXPECT_EQ(owner->received(), "chunk one");
}

TEST_F(WGSocketNewTest, AHostWithNoAddressFailsTheCallAndARefusalIsADrop) {
  auto unresolved = Client();
  try {
    unresolved->connect("bad host", server.port());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "can not parse host : bad host");
  }
  EXPECT_EQ(unresolved->state(), WGSocketState::idle);

  support::GameServer refusing;
  const std::uint16_t port = refusing.port();
  refusing.Refuse();
  auto client = Client();
  client->connect("127.0.0.1", port);
  EXPECT_EQ(client->state(), WGSocketState::disconnected);
  EXPECT_FALSE(client->connected());
  EXPECT_TRUE(log.Contains("socket error: Connection refused"));
  client->sendString("lost");
  EXPECT_TRUE(log.Has("sendString: the socket is not connected"));
  client->onUpdate(0);
  EXPECT_EQ(owner->events, std::vector<std::string>{"disconnected"});
}

TEST_F(WGSocketNewTest, AServerThatClosesAtOnceIsReportedAsOneDrop) {
  support::GameServer closing({.closeOnAccept = true});
  auto client = Client();
  client->connect("127.0.0.1", closing.port());
  client->onUpdate(0);  // the connection, unless the drop came first
  if (owner->events.back() != "disconnected") {
    ASSERT_TRUE(client->WaitForReport(10s));
    client->onUpdate(0);
  }
  client->onUpdate(0);
  const std::vector<std::string> once{"disconnected"};
  const std::vector<std::string> afterConnect{"connected", "disconnected"};
  EXPECT_TRUE(owner->events == once || owner->events == afterConnect) << ::testing::PrintToString(owner->events);
}

TEST_F(WGSocketNewTest, AConnectThatOutlastsItsWaitIsReportedWhenItCompletes) {
  IoThreadBlocker blocker;  // the connect cannot complete while it holds the I/O thread
  auto client = Client();
  client->timeoutMSec = 100;
  const auto start = std::chrono::steady_clock::now();
  client->connect("127.0.0.1", server.port());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(client->state(), WGSocketState::idle);
  client->sendString("too early");
  EXPECT_TRUE(log.Has("sendString: the socket is not connected"));
  // Before the connection is made a disconnect changes nothing.
  client->disconnect();
  EXPECT_EQ(client->state(), WGSocketState::idle);
  client->onUpdate(0);
  EXPECT_TRUE(owner->events.empty());

  blocker.Release();
  ASSERT_TRUE(client->WaitForReport(10s));
  client->onUpdate(0);
  EXPECT_EQ(owner->events, std::vector<std::string>{"connected"});
  client->sendString("in time");
  ASSERT_TRUE(server.WaitForTexts(1));
  EXPECT_EQ(server.texts(), std::vector<std::string>{"in time"});
}

TEST_F(WGSocketNewTest, ClosingEndsAConnectStillUnderWay) {
  IoThreadBlocker blocker;
  auto client = Client();
  client->timeoutMSec = 0;
  client->connect("127.0.0.1", server.port());
  client->Closed();
  blocker.Release();
  ASSERT_TRUE(client->WaitForReport(10s));
  EXPECT_EQ(client->state(), WGSocketState::disconnected);
  EXPECT_FALSE(client->connected());
  EXPECT_EQ(server.accepted(), 0);
}

TEST_F(WGSocketNewTest, ADropWhileTheConnectionIsReportedIsReportedNext) {
  auto client = Client();
  client->connect("127.0.0.1", server.port());
  // The server drops the connection while the owner hears of it.
  owner->onConnected = [&] {
    server.CloseConnections();
    ASSERT_TRUE(client->WaitForReport(10s));
  };
  client->onUpdate(0);
  EXPECT_EQ(owner->events, std::vector<std::string>{"connected"});
  client->onUpdate(0);
  client->onUpdate(0);
  EXPECT_EQ(owner->events, (std::vector<std::string>{"connected", "disconnected"}));
}

TEST_F(WGSocketNewTest, AReleasedClientTellsItsOwnerNothing) {
  auto client = Client();
  client->connect("127.0.0.1", server.port());
  client->release();
  client->onUpdate(0);  // the connection, told to nobody
  server.Send("unheard");
  server.CloseConnections();
  ASSERT_TRUE(client->WaitForReport(10s));
  client->onUpdate(0);  // the drop, likewise
  EXPECT_TRUE(owner->events.empty());
  EXPECT_EQ(client->state(), WGSocketState::idle);
  EXPECT_TRUE(owner->received().empty());
}

TEST_F(WGSocketNewTest, AnOwnerThatFailsOnReceivedBytesLosesTheConnection) {
  auto client = Client();
  client->connect("127.0.0.1", server.port());
  client->onUpdate(0);
  owner->throwOnReceive = true;
  ASSERT_TRUE(server.Send("x"));
  ASSERT_TRUE(client->WaitForReport(10s));
  client->onUpdate(0);
  EXPECT_EQ(owner->events, (std::vector<std::string>{"connected", "disconnected"}));
  EXPECT_TRUE(log.Has("received data could not be handled: boom"));
  EXPECT_TRUE(server.WaitForClosedByClient(1));
}

}  // namespace

namespace {

TEST_F(WGSocketNewTest, AFailedSendIsCountedAndDisconnectsTheClient) {
  Debuger::isOpenDebug = true;
  auto client = Client();
  client->connect("127.0.0.1", server.port());
  client->onUpdate(0);
  client->sendArg_Completed({});  // a send that went out: only logged
  EXPECT_EQ(client->sendfail.load(), 0);
  EXPECT_TRUE(client->connected());
  client->sendArg_Completed(std::make_error_code(std::errc::broken_pipe));
  EXPECT_EQ(client->sendfail.load(), 1);
  EXPECT_TRUE(log.Has("SendFail Disconnect"));
  EXPECT_FALSE(client->connected());
  client->onUpdate(0);
  EXPECT_EQ(owner->events, (std::vector<std::string>{"connected", "disconnected"}));
  EXPECT_TRUE(server.WaitForClosedByClient(1));
  EXPECT_THROW(client->sendData2(std::vector<std::uint8_t>{1}), std::runtime_error) << "no transporter any more";
  Debuger::isOpenDebug = false;
}

TEST_F(WGSocketNewTest, SendData2SendsLikeSendData) {
  auto client = Client();
  EXPECT_THROW(client->sendData2(std::vector<std::uint8_t>{'a', 0}), std::runtime_error);
  client->connect("127.0.0.1", server.port());
  client->sendData2(std::vector<std::uint8_t>{'a', 'b', 0});
  client->sendCallback();
  ASSERT_TRUE(server.WaitForTexts(1));
  EXPECT_EQ(server.texts(), std::vector<std::string>{"ab"});
}

}  // namespace
