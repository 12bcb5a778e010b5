#include "net/BlackJackSocketHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "model/HallInfo.h"
#include "model/RoomData.h"
#include "net/WGSocketNew.h"
#include "platform/engine/GameObject.h"
#include "support/FrameDriver.h"
#include "support/GameServer.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using platform::Value;
using support::GameServer;

constexpr double kStep = 0.25;        // frame time: an exact binary fraction, below the engine's cap
// The 20 s countdown starts in the frame that reports the connection, and
// counts down in each frame after a ping: the first ping comes 80 frames
// after the connection, the next ones 81 frames apart.
constexpr int kFirstPingFrames = 80;
constexpr int kPingFrames = 81;
constexpr int kMissFrames = 41;  // pingtime passes 10 s in the 41st frame after a ping

platform::ByteVector Bytes(std::string_view text) { return platform::ByteVector(text.begin(), text.end()); }

// One session component on a kept object, talking to a loopback server; the
// bus events it broadcasts are recorded.
class BlackJackSocketHandlerTest : public ::testing::Test {
 protected:
  BlackJackSocketHandlerTest() {
    Debuger::isOpenDebug = false;
    BlackJackSocketHandler::retrytimes = 0;
    Vorno::Game::HallInfo::New()->set_systime(1000);
    SetServers({&server});
    Messenger::AddListener(ComEvent::GAME_SOCKET_RECIVE_MESSAGE, Callback<Value>([this](const Value& message) {
                             const auto table = message.AsDict();
                             ASSERT_TRUE(table);
                             replies.push_back(table->Get("cmd").ToString() + ":" + table->Get("body").AsText());
                           }));
    Messenger::AddListener(ComEvent::GAME_SOCKET_RECONNET, Callback<>([this] { ++reconnects; }));
    Messenger::AddListener(ComEvent::GAME_SOCKET_QUITGAME, Callback<>([this] { ++quits; }));
    session = NewSession("GameSocket");
    frames.step(kStep);  // Start
  }
  ~BlackJackSocketHandlerTest() override {
    RoomData::roomServices.clear();
    Messenger::Cleanup();
  }

  static void SetServers(const std::vector<GameServer*>& servers) {
    RoomData::roomServices.clear();
    for (GameServer* s : servers) RoomData::roomServices.push_back(std::make_shared<RoomServiceInfo>("127.0.0.1", s->port()));
  }
  static std::shared_ptr<BlackJackSocketHandler> NewSession(std::string name) {
    return platform::GameObject::Create(std::move(name))->AddComponent<BlackJackSocketHandler>();
  }

  static void Send(std::string_view text) { Messenger::Broadcast(ComEvent::GAME_SOCKET_SEND_MESSAGE, Value(text)); }
  static void Disconnect() { Messenger::Broadcast(ComEvent::GAME_SOCKET_DISCONNET); }

  // A request that opens the connection, and the frame that reports it.
  void Connect(GameServer& to, std::size_t textsBefore = 0) {
    Send("hello");
    ASSERT_TRUE(to.WaitForTexts(textsBefore + 1));
    frames.step(kStep);
    ASSERT_TRUE(session->startSendPingPong);
  }
  // Bytes from the server, once the session has them.
  void Serve(std::string_view bytes) {
    const std::uint64_t before = session->receivedBytes();
    ASSERT_TRUE(server.Send(bytes));
    ASSERT_TRUE(session->WaitForReceived(before + bytes.size(), 10s));
  }
  void Steps(int count) { frames.steps(count, kStep); }
  // Steps until the session sends a ping (the frame that sends one starts
  // pingtime again at 0); answers how many frames that took.
  int StepsToPing(int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      frames.step(kStep);
      if (session->startSendPingPong && session->pingtime == 0) return n;
    }
    return -1;
  }
  // Waits for the I/O thread to report a drop, then lets the hand-off see it.
  void StepAfterDrop() {
    ASSERT_TRUE(session->wgSocket);
    ASSERT_TRUE(session->wgSocket->WaitForReport(10s));
    frames.step(kStep);
  }

  GameServer server;
  support::FrameDriver frames;
  support::LogCapture log;
  std::shared_ptr<BlackJackSocketHandler> session;
  std::vector<std::string> replies;
  int reconnects = 0;
  int quits = 0;
};

TEST_F(BlackJackSocketHandlerTest, TheFirstRequestGoesBeforeTheLoginKeyAndRepliesComeOnePerFrame) {
  session->pkeyStr = "PKEY";
  Send("req1");
  ASSERT_TRUE(server.WaitForTexts(1));
  EXPECT_EQ(server.texts(), std::vector<std::string>{"req1"});
  frames.step(kStep);  // the connection is reported: the login key follows
  ASSERT_TRUE(server.WaitForTexts(2));
  Send("req2");
  ASSERT_TRUE(server.WaitForTexts(3));
  EXPECT_EQ(server.texts(), (std::vector<std::string>{"req1", "PKEY", "req2"}));

  // Two frames in one read, and a pong between them that is not broadcast.
  Serve(GameServer::Frame("000001002body") + GameServer::Frame("_pong") + GameServer::Frame("000000007x"));
  EXPECT_EQ(session->pendingMessages(), 3u);
  frames.step(kStep);
  EXPECT_EQ(replies, std::vector<std::string>{"1002:body"});
  frames.step(kStep);
  frames.step(kStep);
  EXPECT_EQ(replies, (std::vector<std::string>{"1002:body", "7:x"}));

  // One frame over two reads: queued only once its body is there.
  const std::string frame = GameServer::Frame("000000042split");
  Serve(frame.substr(0, 4));
  frames.step(kStep);
  EXPECT_EQ(session->pendingMessages(), 0u);
  EXPECT_EQ(session->bufferedBytes(), 4u);
  Serve(frame.substr(4));
  EXPECT_EQ(session->pendingMessages(), 1u);
  frames.step(kStep);
  EXPECT_EQ(replies.back(), "42:split");
}

TEST_F(BlackJackSocketHandlerTest, FramesAreSplitIntoCommandAndBodyOrDropped) {
  struct Case {
    std::string text;
    std::string reply;  // "" when nothing is broadcast
    bool headError = false;
  };
  const std::vector<Case> cases{
      {"000001002body", "1002:body"},
      {"000001002", ""},  // nine characters: too short
      {"000001002x", "1002:x"},
      {"  -42    tail", "-42:tail"},  // blanks and a sign around the number
      {"+00000012\xC3\xA9", "12:\xC3\xA9"},
      {"abcd", ""},
      {"00000001\xE2\x82\xAC", ""},  // nine characters in eleven bytes: still too short
      {"00000001\xE2\x82\xACx", "", true},
      {"abcdefghijk", "", true},
      {"12 45 789body", "", true},
  };
  for (const Case& c : cases) {
    replies.clear();
    log.Clear();
    session->receiveData(Bytes(GameServer::Frame(c.text)));
    frames.step(kStep);
    EXPECT_EQ(session->pendingMessages(), 0u) << c.text;
    EXPECT_EQ(replies, c.reply.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.reply}) << c.text;
    EXPECT_EQ(log.Has("read head error"), c.headError) << c.text;
  }

  // Pongs, short and long, reset the miss count and note the server time.
  for (const char* pong : {"_pong", "_pong and the rest"}) {
    session->pingTimeoutTimes = 1;
    session->receivePongTimer = 0;
    session->receiveData(Bytes(GameServer::Frame(pong)));
    frames.step(kStep);
    EXPECT_EQ(session->pingTimeoutTimes, 0) << pong;
    EXPECT_EQ(session->receivePongTimer, Vorno::Game::HallInfo::instance()->systime()) << pong;
  }
  EXPECT_TRUE(replies.empty());
}

TEST_F(BlackJackSocketHandlerTest, ALengthThatCannotBeFramedBreaksTheConnection) {
  const std::vector<std::string> badHeads{std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x01\x00\x00\x01", 4)};
  int drops = 0;
  for (const std::string& head : badHeads) {
    Disconnect();
    Connect(server, server.texts().size());
    // A good frame ahead of the bad length goes with the rest.
    Serve(GameServer::Frame("000000001kept?") + head + "junk");
    frames.step(kStep);  // disconnects, and the hand-off counts the drop
    EXPECT_EQ(reconnects, ++drops);
    EXPECT_EQ(session->pendingMessages(), 0u);
    EXPECT_EQ(session->bufferedBytes(), 0u);
    EXPECT_TRUE(server.WaitForClosedByClient(drops));
  }
  EXPECT_EQ(log.Count("game frame length -1 is out of range; dropping the connection"), 1);
  EXPECT_EQ(log.Count("game frame length 16777217 is out of range; dropping the connection"), 1);
  EXPECT_TRUE(replies.empty());
}

TEST_F(BlackJackSocketHandlerTest, WithNoServerListedTheConnectIsRetriedEvery300Frames) {
  RoomData::roomServices.clear();
  Send("lost");
  Steps(300);  // the first retry still finds the list empty and queues the next
  SetServers({&server});
  Steps(299);
  EXPECT_EQ(server.accepted(), 0);
  Steps(1);
  ASSERT_TRUE(server.WaitForAccepted(1));
  EXPECT_TRUE(server.texts().empty()) << "the request that found no server is lost";
  frames.step(kStep);
  EXPECT_TRUE(session->startSendPingPong);
}

TEST_F(BlackJackSocketHandlerTest, AManualDisconnectCancelsAQueuedRetry) {
  RoomData::roomServices.clear();
  Send("lost");
  Steps(10);
  Disconnect();
  SetServers({&server});
  Steps(600);
  EXPECT_EQ(server.accepted(), 0);
  EXPECT_FALSE(session->wgSocket);
}

TEST_F(BlackJackSocketHandlerTest, ADropKeepsTheClientUntilAManualDisconnectAndTheFifthDropQuits) {
  Connect(server);
  server.CloseConnections();
  StepAfterDrop();
  EXPECT_EQ(reconnects, 1);
  EXPECT_EQ(BlackJackSocketHandler::retrytimes, 1);
  EXPECT_FALSE(BlackJackSocketHandler::onlyone);
  const auto dropped = session->wgSocket;
  ASSERT_TRUE(dropped);
  Send("lost");
  EXPECT_EQ(session->wgSocket, dropped);
  EXPECT_TRUE(log.Has("sendString: the socket is not connected"));
  // The manual disconnect resets the count; the next send makes a new client.
  Disconnect();
  EXPECT_EQ(BlackJackSocketHandler::retrytimes, 0);
  EXPECT_FALSE(session->wgSocket);
  Send("again");
  ASSERT_TRUE(server.WaitForAccepted(2));
  ASSERT_TRUE(server.WaitForTexts(2));
  EXPECT_EQ(server.texts().back(), "again");

  // Drop after drop, each moving on to the next server of two.
  GameServer other;
  SetServers({&server, &other});
  session->roomServiceIndex = 0;
  reconnects = 0;
  for (int drop = 1; drop <= 5; ++drop) {
    session->scoketDiconnected();
    EXPECT_EQ(session->roomServiceIndex, drop % 2) << drop;
  }
  EXPECT_EQ(reconnects, 4);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(BlackJackSocketHandler::retrytimes, 0);
  EXPECT_FALSE(session->startSendPingPong);
}

TEST_F(BlackJackSocketHandlerTest, PingsEveryTwentySecondsAndTwoMissedPongsInARowDrop) {
  Connect(server);
  ASSERT_EQ(StepsToPing(), kFirstPingFrames);
  ASSERT_TRUE(server.WaitForTexts(2));
  EXPECT_EQ(server.texts()[1], "01PING" + std::to_string(Vorno::Game::HallInfo::instance()->systime()));
  EXPECT_EQ(session->receivePongTimer, 0);
  // The server answers; the pong is handled on the next frame.
  ASSERT_TRUE(session->WaitForReceived(GameServer::Frame("_pong").size(), 10s));
  frames.step(kStep);
  EXPECT_EQ(session->receivePongTimer, Vorno::Game::HallInfo::instance()->systime());
  EXPECT_EQ(session->pingTimeoutTimes, 0);

  server.SetAnswerPings(false);
  ASSERT_EQ(StepsToPing(), kPingFrames - 1);
  ASSERT_TRUE(server.WaitForTexts(3));
  Steps(kMissFrames - 1);
  EXPECT_EQ(session->pingTimeoutTimes, 0);
  Steps(1);
  EXPECT_EQ(session->pingTimeoutTimes, 1);
  ASSERT_EQ(StepsToPing(), kPingFrames - kMissFrames);
  ASSERT_TRUE(server.WaitForTexts(4));
  Steps(kMissFrames - 1);
  EXPECT_EQ(session->pingTimeoutTimes, 1);
  EXPECT_EQ(reconnects, 0);
  Steps(1);  // the second miss in a row disconnects ...
  EXPECT_EQ(session->pingTimeoutTimes, 2);
  frames.step(kStep);  // ... and the next hand-off reports the drop
  EXPECT_EQ(reconnects, 1);
  EXPECT_TRUE(server.WaitForClosedByClient(1));
}

TEST_F(BlackJackSocketHandlerTest, APongLateButBeforeTheNextPingStillCounts) {
  server.SetAnswerPings(false);
  Connect(server);
  ASSERT_EQ(StepsToPing(), kFirstPingFrames);
  ASSERT_TRUE(server.WaitForTexts(2));
  Steps(60);  // 15 s after the ping: one miss counted
  EXPECT_EQ(session->pingTimeoutTimes, 1);
  Serve(GameServer::Frame("_pong"));
  frames.step(kStep);
  EXPECT_EQ(session->pingTimeoutTimes, 0);
  // The next ping goes unanswered: one miss again, no drop ...
  ASSERT_EQ(StepsToPing(), kPingFrames - 61);
  Steps(kMissFrames);
  EXPECT_EQ(session->pingTimeoutTimes, 1);
  frames.step(kStep);
  EXPECT_EQ(reconnects, 0);
  // ... until the one after it is missed too.
  ASSERT_EQ(StepsToPing(), kPingFrames - kMissFrames - 1);
  Steps(kMissFrames);
  frames.step(kStep);
  EXPECT_EQ(reconnects, 1);
}

TEST_F(BlackJackSocketHandlerTest, ANewConnectionStartsItsPingSupervisionAfresh) {
  server.SetAnswerPings(false);
  Connect(server);
  ASSERT_EQ(StepsToPing(), kFirstPingFrames);
  Steps(kMissFrames);  // one miss on the first connection
  EXPECT_EQ(session->pingTimeoutTimes, 1);
  Steps(10);
  Disconnect();
  Connect(server, server.texts().size());
  // The first ping of the new connection comes a full interval after it ...
  ASSERT_EQ(StepsToPing(), kFirstPingFrames);
  // ... and its first miss is its first.
  Steps(kMissFrames);
  EXPECT_EQ(session->pingTimeoutTimes, 1);
  frames.step(kStep);
  EXPECT_EQ(reconnects, 0);
}

TEST_F(BlackJackSocketHandlerTest, TheSuspensionCheckDropsAfterTenSecondsOrEightWithFramesWaiting) {
  struct Case {
    const char* name;
    double suspended;
    int framesWaiting;
    bool drops;
  };
  const std::vector<Case> cases{
      {"11 s", 11, 0, true},
      {"9 s, one frame waiting", 9, 1, false},
      {"9 s, two frames waiting", 9, 2, true},
      {"7 s, two frames waiting", 7, 2, false},
  };
  for (const Case& c : cases) {
    Disconnect();
    reconnects = 0;
    replies.clear();
    Connect(server, server.texts().size());
    Steps(4);  // the check has run since the connection
    std::string waiting;
    for (int i = 0; i < c.framesWaiting; ++i) waiting += GameServer::Frame("000000001wait");
    if (!waiting.empty()) Serve(waiting);
    frames.advanceReal(c.suspended);  // no frame runs meanwhile
    frames.step(kStep);
    if (c.drops) {
      EXPECT_EQ(reconnects, 1) << c.name;
      EXPECT_TRUE(replies.empty()) << c.name;
      EXPECT_EQ(session->pendingMessages(), 0u) << c.name;
    } else {
      Steps(3);
      EXPECT_EQ(reconnects, 0) << c.name;
      EXPECT_EQ(static_cast<int>(replies.size()), c.framesWaiting) << c.name;
    }
  }
}

TEST_F(BlackJackSocketHandlerTest, OnlyTheSessionListensAndANewSessionTakesTheBusOver) {
  const auto copy = NewSession("Copy");
  frames.step(kStep);
  EXPECT_EQ(BlackJackSocketHandler::onlyone.get(), session.get());
  Connect(server);
  EXPECT_EQ(server.accepted(), 1);
  Send("once");
  ASSERT_TRUE(server.WaitForTexts(2));
  EXPECT_EQ(server.texts(), (std::vector<std::string>{"hello", "once"}));
  EXPECT_FALSE(copy->wgSocket);

  // After a drop another component may register itself; from then on it is
  // the one that hears requests.
  server.CloseConnections();
  StepAfterDrop();
  const auto next = NewSession("Next");
  EXPECT_EQ(BlackJackSocketHandler::onlyone.get(), next.get());
  frames.step(kStep);
  log.Clear();
  Send("to the new session");
  ASSERT_TRUE(server.WaitForAccepted(2));
  ASSERT_TRUE(server.WaitForTexts(3));
  EXPECT_EQ(server.texts().back(), "to the new session");
  EXPECT_FALSE(log.Has("sendString: the socket is not connected")) << "the old session sent it too";
  EXPECT_FALSE(copy->wgSocket);

  // A destroyed session hears nothing more.
  platform::Object::Destroy(next);
  frames.step(kStep);
  Send("unheard");
  EXPECT_FALSE(next->wgSocket);
  frames.step(kStep);
  EXPECT_EQ(server.texts().size(), 3u);
  EXPECT_EQ(server.accepted(), 2);
}

TEST_F(BlackJackSocketHandlerTest, AManualDisconnectClosesTheClientSoNoStaleBytesReachTheNextConnection) {
  Connect(server);
  // Half a frame is on its way when the scripts disconnect.
  Serve(GameServer::Frame("000000001stale").substr(0, 6));
  Disconnect();
  ASSERT_TRUE(server.WaitForClosedByClient(1));
  EXPECT_EQ(session->bufferedBytes(), 0u);
  Connect(server, 1);
  Serve(GameServer::Frame("000000002fresh"));
  frames.step(kStep);
  EXPECT_EQ(replies, std::vector<std::string>{"2:fresh"});
}

}  // namespace

namespace {

TEST_F(BlackJackSocketHandlerTest, TheAlternativeDeliveryStepDeliversOnlyWhileIdle) {
  Connect(server);
  Serve(GameServer::Frame("000000001a") + GameServer::Frame("000000002b"));
  ASSERT_EQ(session->handleStatus(), BlackJackSocketHandler::HandleStatus::IDLE);
  session->OnUpdate(0);
  EXPECT_EQ(replies, std::vector<std::string>{"1:a"});
  EXPECT_EQ(session->handleStatus(), BlackJackSocketHandler::HandleStatus::HANDLING);
  session->OnUpdate(0);
  EXPECT_EQ(replies.size(), 1u) << "not again while handling";
  frames.step(kStep);  // the after-update step takes the last one: idle again
  EXPECT_EQ(replies, (std::vector<std::string>{"1:a", "2:b"}));
  EXPECT_EQ(session->handleStatus(), BlackJackSocketHandler::HandleStatus::IDLE);
  session->OnUpdate(0);
  EXPECT_EQ(session->handleStatus(), BlackJackSocketHandler::HandleStatus::IDLE) << "nothing waiting, nothing changes";
  Serve(GameServer::Frame("000000003c"));
  session->OnUpdate(0);
  EXPECT_EQ(replies.back(), "3:c");
}

}  // namespace
