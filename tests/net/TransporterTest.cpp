#include "net/Transporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/IpAddress.h"
#include "platform/net/TcpSocket.h"
#include "support/FrameDriver.h"
#include "support/GameServer.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

// What a transporter hands over, with bounded waits for it.
class Packs {
 public:
  void Add(const platform::ByteVector& pack) {
    std::lock_guard lock(mutex_);
    packs_.emplace_back(pack.begin(), pack.end());
    changed_.notify_all();
  }
  void Disconnected() {
    std::lock_guard lock(mutex_);
    disconnects_ += 1;
    changed_.notify_all();
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return packs_.size() >= count; });
  }
  bool WaitForDisconnects(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return disconnects_ >= count; });
  }
  std::vector<std::string> packs() const {
    std::lock_guard lock(mutex_);
    return packs_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> packs_;
  int disconnects_ = 0;
};

// A pack of the length-prefixed mode: the body's length (little-endian) and
// `extra` further head bytes, then the body.
std::string Pack(const std::string& extra, const std::string& body) {
  std::string pack;
  const auto n = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) pack += static_cast<char>((n >> (8 * i)) & 0xFF);
  return pack + extra + body;
}

class TransporterTest : public ::testing::Test {
 protected:
  // A transporter over a fresh connection to the server, started in
  // length-prefixed mode with heads of `head` bytes.
  // What it hands over goes to `into`, which its handlers share: a
  // cancelled read may still report after the test is done with it.
  std::shared_ptr<Transporter> StartWithHead(std::int32_t head, std::shared_ptr<Packs> into = nullptr) {
    if (!into) into = packs;
    if (socket_) socket_->Close();
    const int accepted = server.accepted();
    socket_ = platform::TcpSocket::Open({"127.0.0.1", false});
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::error_code outcome;
    socket_->AsyncConnect({"127.0.0.1", false}, server.port(), [&](std::error_code error) {
      std::lock_guard lock(mutex);
      outcome = error;
      done = true;
      changed.notify_all();
    });
    {
      std::unique_lock lock(mutex);
      EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return done; }));
    }
    EXPECT_FALSE(outcome) << outcome.message();
    EXPECT_TRUE(server.WaitForAccepted(accepted + 1));
    auto transporter = std::make_shared<Transporter>(
        socket_,
        [into, onPack = onPack](const platform::ByteVector& pack) {
          into->Add(pack);
          if (onPack) onPack();
        },
        [into] { into->Disconnected(); });
    transporter->startWithHead(head);
    return transporter;
  }

  ~TransporterTest() override {
    if (socket_) socket_->Close();
  }

  support::FrameDriver frames;  // the sockets share the engine's I/O thread
  support::LogCapture log;
  support::GameServer server;
  std::shared_ptr<Packs> packs = std::make_shared<Packs>();
  std::function<void()> onPack;  // runs on the I/O thread after each pack; set before starting

 private:
  std::shared_ptr<platform::TcpSocket> socket_;
};

TEST_F(TransporterTest, APackSplitAtAnyByteIsHandedOverWholeHeadIncluded) {
  auto transporter = StartWithHead(6);
  EXPECT_EQ(transporter->HeadLength(), 6);
  const std::string pack = Pack("hd", "body!");
  std::uint64_t sent = 0;
  for (std::size_t split = 1; split < pack.size(); ++split) {
    ASSERT_TRUE(server.Send(pack.substr(0, split)));
    sent += split;
    // The first part has been read and handled before the rest is sent, so
    // the pack really is collected from two reads.
    ASSERT_TRUE(transporter->WaitForBytesRead(sent, 10s)) << split;
    EXPECT_EQ(packs->packs().size(), split - 1) << "nothing before the pack is whole, split at " << split;
    ASSERT_TRUE(server.Send(pack.substr(split)));
    sent += pack.size() - split;
    ASSERT_TRUE(packs->WaitFor(split)) << split;
  }
  for (const std::string& received : packs->packs()) EXPECT_EQ(received, pack);
  EXPECT_EQ(transporter->transportState(), TransportState::readHead);
}

TEST_F(TransporterTest, SeveralPacksInOneReadAndAnEmptyBodyComeOneByOne) {
  auto transporter = StartWithHead(4);
  ASSERT_TRUE(server.Send(Pack("", "one") + Pack("", "") + Pack("", "three") + Pack("", "four").substr(0, 6)));
  ASSERT_TRUE(packs->WaitFor(3));
  EXPECT_EQ(packs->packs(), (std::vector<std::string>{Pack("", "one"), Pack("", ""), Pack("", "three")}))
      << "the fourth waits for the rest of its body";
  ASSERT_TRUE(server.Send("ur"));
  ASSERT_TRUE(packs->WaitFor(4));
  EXPECT_EQ(packs->packs().back(), Pack("", "four"));
}

TEST_F(TransporterTest, ABodyLengthThatCannotBeFramedEndsTheConnection) {
  for (const std::string& head : {std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x01\x00\x00\x10", 4)}) {
    const auto mine = std::make_shared<Packs>();
    auto transporter = StartWithHead(4, mine);
    ASSERT_TRUE(server.Send(head + "xx"));
    ASSERT_TRUE(mine->WaitForDisconnects(1));
    EXPECT_TRUE(mine->packs().empty());
    transporter->close();
  }
  EXPECT_TRUE(log.Has("a pack announces a body of -1 bytes"));
  EXPECT_TRUE(log.Has("a pack announces a body of 268435457 bytes"));
}

TEST_F(TransporterTest, AHeadTooShortForTheLengthIsRefused) {
  auto socket = platform::TcpSocket::Open({"127.0.0.1", false});
  auto transporter = std::make_shared<Transporter>(socket, [](const platform::ByteVector&) {});
  EXPECT_THROW(transporter->startWithHead(3), std::invalid_argument);
  EXPECT_EQ(transporter->HeadLength(), 0);
}

TEST_F(TransporterTest, ClosingFromInsideTheHandlerDropsTheRestOfTheChunk) {
  auto held = std::make_shared<std::weak_ptr<Transporter>>();
  onPack = [held] {
    if (const auto self = held->lock()) self->close();
  };
  const std::shared_ptr<Transporter> transporter = StartWithHead(4);
  *held = transporter;
  const std::string both = Pack("", "a") + Pack("", "b");
  ASSERT_TRUE(server.Send(both));
  ASSERT_TRUE(transporter->WaitForBytesRead(both.size(), 10s));
  EXPECT_EQ(packs->packs(), std::vector<std::string>{Pack("", "a")});
  EXPECT_EQ(transporter->transportState(), TransportState::closed);
}

}  // namespace
