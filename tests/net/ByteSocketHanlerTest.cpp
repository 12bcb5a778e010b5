#include "net/ByteSocketHanler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "model/RoomData.h"
#include "net/ByteArray.h"
#include "net/NDataPack.h"
#include "net/WGSocketNew.h"
#include "platform/engine/GameObject.h"
#include "support/ChatServer.h"
#include "support/Eventually.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using platform::Value;
using support::ChatServer;

constexpr double kStep = 0.25;

std::string BodyText(const NDataPack& pack) {
  const std::shared_ptr<ByteArray> body = pack.body();
  if (!body) return {};
  std::vector<std::uint8_t> bytes(body->Length());
  body->SetPosition(0);
  body->ReadBytes(bytes, 0, body->Length());
  return std::string(bytes.begin(), bytes.end());
}

// A pack whose body is the given raw bytes.
std::shared_ptr<NDataPack> RawPack(std::int16_t type, std::string_view body) {
  auto bytes = std::make_shared<ByteArray>();
  bytes->WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), 0,
                    static_cast<std::int32_t>(body.size()));
  bytes->SetPosition(0);
  return std::make_shared<NDataPack>(type, std::int16_t{0}, bytes);
}

// The chat session on its own object, against a loopback chat server; what it
// broadcasts to the scripts is recorded.
class ByteSocketHanlerTest : public ::testing::Test {
 protected:
  ByteSocketHanlerTest() {
    Debuger::isOpenDebug = false;
    SetServers({server.port()});
    Messenger::AddListener(ComEvent::GAME_CHAT_SENDCHATLOGIN, Callback<>([this] { ++logins; }));
    Messenger::AddListener(ComEvent::GAME_CHAT_SENDSOCKET_DISCONNECT, Callback<>([this] { ++drops; }));
    Messenger::AddListener(ComEvent::GAME_CHAT_LUA_RECEIVE_DATA, Callback<Value>([this](const Value& value) {
                             const auto pack = value.AsObject<NDataPack>();
                             ASSERT_TRUE(pack);
                             received.push_back(std::to_string(pack->type()) + ":" + BodyText(*pack));
                           }));
    session = platform::GameObject::Create("Socket")->AddComponent<ByteSocketHanler>();
    frames.step(kStep);
  }
  ~ByteSocketHanlerTest() override {
    RoomData::chatServices.clear();
    Messenger::Cleanup();
  }

  static void SetServers(const std::vector<std::uint16_t>& ports, const char* host = "127.0.0.1") {
    RoomData::chatServices.clear();
    for (std::uint16_t port : ports) RoomData::chatServices.push_back(std::make_shared<RoomServiceInfo>(host, port));
  }
  static void RequestConnect() { Messenger::Broadcast(ComEvent::GAME_CHAT_CONNECTSOCKET); }
  static void RequestDisconnect() { Messenger::Broadcast(std::string_view("ComEvent::GAME_CHAT_DISCONNECT")); }
  static void SendFromScript(const Value& pack) { Messenger::Broadcast(ComEvent::GAME_CHAT_LUA_SEND_DATA, pack); }

  // A connect request, and the frame that reports the connection.
  void Connect(ChatServer& to) {
    const int before = to.accepted();
    RequestConnect();
    ASSERT_TRUE(to.WaitForAccepted(before + 1));
    frames.step(kStep);
    ASSERT_TRUE(session->isConnected);
  }
  void Serve(std::string_view bytes) {
    const std::uint64_t before = session->receivedBytes();
    ASSERT_TRUE(server.Send(bytes));
    ASSERT_TRUE(session->WaitForReceived(before + bytes.size(), 10s));
  }
  void StepAfterDrop() {
    ASSERT_TRUE(session->wgSocket);
    ASSERT_TRUE(session->wgSocket->WaitForReport(10s));
    frames.step(kStep);
  }

  ChatServer server;
  support::FrameDriver frames;
  support::LogCapture log;
  std::shared_ptr<ByteSocketHanler> session;
  int logins = 0;
  int drops = 0;
  std::vector<std::string> received;
};

TEST_F(ByteSocketHanlerTest, ConnectsOnRequestAsksForTheLoginOnceAndSendsScriptPacks) {
  EXPECT_FALSE(session->wgSocket);
  Connect(server);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(session->wgSocket->socketName, "byteSocket");
  frames.step(kStep);
  EXPECT_EQ(logins, 1);

  // The scripts' pack goes out as its frame; anything else sends nothing.
  SendFromScript(Value(RawPack(1, "login")));
  SendFromScript(Value("not a pack"));
  SendFromScript(Value());
  SendFromScript(Value(RawPack(2, "")));
  ASSERT_TRUE(server.WaitForPacks(2));
  // The server answers the login with an empty online list; it reaches the
  // I/O thread in its own time, so the frame waits for it.
  ASSERT_TRUE(session->WaitForReceived(ChatServer::Frame(6, 0, {}).size(), 10s));
  frames.step(kStep);
  const std::vector<ChatServer::Pack> packs = server.packs();
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs[0].type, 1);
  EXPECT_EQ(packs[0].body, "login");
  EXPECT_EQ(packs[1].type, 2);
  EXPECT_EQ(packs[1].body, "");
  // The login pack was answered with the online list, delivered as a pack.
  EXPECT_EQ(received, std::vector<std::string>{"6:"});
  EXPECT_EQ(drops, 0);
}

TEST_F(ByteSocketHanlerTest, TheServerIsDrawnFromTheListOverEitherFamily) {
  ChatServer other;
  SetServers({other.port6()}, "::1");
  Connect(other);
  EXPECT_EQ(server.accepted(), 0);
  SetServers({server.port(), other.port()});
  for (int i = 0; i < 6; ++i) {
    const int before = server.accepted() + other.accepted();
    RequestConnect();
    EXPECT_TRUE(support::Eventually([&] { return server.accepted() + other.accepted() != before; }));
    frames.step(kStep);
    EXPECT_TRUE(session->isConnected);
    EXPECT_LT(session->roomServiceIndex, 2);
  }
  EXPECT_EQ(logins, 7);
  EXPECT_EQ(drops, 0);  // replaced connections are not reported
}

TEST_F(ByteSocketHanlerTest, PacksArriveOnePerFrameInOrderWhetherSplitOrInBursts) {
  Connect(server);
  Serve(ChatServer::Frame(2, 0, "one") + ChatServer::Frame(20, 0, "two") + ChatServer::Frame(7, 0, "three"));
  EXPECT_EQ(session->pendingPacks(), 3u);
  EXPECT_EQ(session->bufferedBytes(), 0u);
  frames.step(kStep);
  EXPECT_EQ(received, std::vector<std::string>{"2:one"});
  EXPECT_EQ(session->handleStatus(), ByteSocketHanler::HandleStatus::HANDLING);
  frames.step(kStep);
  frames.step(kStep);
  EXPECT_EQ(received, (std::vector<std::string>{"2:one", "20:two", "7:three"}));
  frames.step(kStep);
  EXPECT_EQ(session->handleStatus(), ByteSocketHanler::HandleStatus::IDLE);

  // A header in one read, its body in the next; then a pack split inside its header.
  received.clear();
  const std::string pack = ChatServer::Frame(2, 0, "split body");
  for (std::size_t cut : {std::size_t{8}, std::size_t{3}}) {
    Serve(pack.substr(0, cut));
    frames.step(kStep);
    EXPECT_EQ(session->pendingPacks(), 0u);
    EXPECT_EQ(session->bufferedBytes(), cut);
    Serve(pack.substr(cut));
    EXPECT_EQ(session->bufferedBytes(), 0u);
    frames.step(kStep);
  }
  EXPECT_EQ(received, (std::vector<std::string>{"2:split body", "2:split body"}));
}

TEST_F(ByteSocketHanlerTest, AServerCloseIsReportedOnceAndNotRetried) {
  Connect(server);
  server.CloseConnections();
  StepAfterDrop();
  EXPECT_EQ(drops, 1);
  EXPECT_FALSE(session->isConnected);
  EXPECT_TRUE(session->wgSocket);  // kept, idle
  frames.steps(20, kStep);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(server.accepted(), 1);
  // Sending after the drop loses the pack quietly.
  SendFromScript(Value(RawPack(2, "lost")));
  frames.step(kStep);
  EXPECT_TRUE(server.packs().empty());
  // A new request makes a new connection.
  Connect(server);
  EXPECT_EQ(logins, 2);
}

TEST_F(ByteSocketHanlerTest, ARequestedDisconnectClosesQuietly) {
  Connect(server);
  RequestDisconnect();
  EXPECT_FALSE(session->wgSocket);
  EXPECT_TRUE(session->disconnectManal);
  ASSERT_TRUE(server.WaitForClosedByClient(1));
  frames.steps(5, kStep);
  EXPECT_EQ(drops, 0);
  // A connect request while connected closes the old connection first, unreported.
  Connect(server);
  EXPECT_FALSE(session->disconnectManal);
  Connect(server);
  ASSERT_TRUE(server.WaitForClosedByClient(2));
  frames.steps(5, kStep);
  EXPECT_EQ(drops, 0);
  EXPECT_EQ(logins, 3);
}

TEST_F(ByteSocketHanlerTest, NoServerARefusalOrAnUnknownHostIsReportedAsADrop) {
  SetServers({});
  RequestConnect();
  EXPECT_EQ(drops, 1);
  EXPECT_TRUE(log.Has("no chat server is listed; the chat connection is not made"));

  ChatServer refusing;
  const std::uint16_t port = refusing.port();
  refusing.Refuse();
  SetServers({port});
  RequestConnect();
  StepAfterDrop();
  EXPECT_EQ(drops, 2);

  RoomData::chatServices = {std::make_shared<RoomServiceInfo>("no-such-host.invalid", 1)};
  RequestConnect();
  EXPECT_EQ(drops, 3);
  EXPECT_TRUE(log.Contains("can not parse host : no-such-host.invalid"));
  EXPECT_EQ(logins, 0);
}

TEST_F(ByteSocketHanlerTest, ABrokenStreamIsDroppedWithNothingOfItDelivered) {
  Connect(server);
  // A good pack ahead of a header no pack may have goes with the rest.
  Serve(ChatServer::Frame(2, 0, "kept?") + std::string("\x02\x00\x00\x00\xFF\xFF\xFF\x7F", 8) + "junk");
  EXPECT_EQ(session->pendingPacks(), 0u);
  frames.step(kStep);  // ends the connection; the hand-off reports it
  if (drops == 0) StepAfterDrop();
  EXPECT_EQ(drops, 1);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(log.Has("a chat frame cannot be cut; dropping the connection"));
  ASSERT_TRUE(server.WaitForClosedByClient(1));

  // A compressed pack is consumed with a warning; the pack behind it arrives.
  Connect(server);
  Debuger::isOpenDebug = true;
  Serve(ChatServer::Frame(2, NDataPack::kCompressedBit, "zz") + ChatServer::Frame(2, 0, "after"));
  Debuger::isOpenDebug = false;
  frames.step(kStep);
  EXPECT_EQ(received, std::vector<std::string>{"2:after"});
  EXPECT_TRUE(log.Contains("Chat Socket Error"));
  EXPECT_EQ(drops, 1);
}

TEST_F(ByteSocketHanlerTest, ASecondSessionDestroysItselfAndHearsNothing) {
  auto second = platform::GameObject::Create("Socket2")->AddComponent<ByteSocketHanler>();
  frames.step(kStep);
  EXPECT_FALSE(platform::GameObject::Find("Socket2"));
  EXPECT_EQ(ByteSocketHanler::onlyone.get(), session->gameObject());
  Connect(server);
  EXPECT_FALSE(second->wgSocket);
  EXPECT_EQ(server.accepted(), 1);
  EXPECT_EQ(logins, 1);
}

}  // namespace
