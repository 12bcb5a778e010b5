#include "net/ChatDataHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "NetTestSupport.h"
#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "model/HallInfo.h"
#include "model/RoomData.h"
#include "model/RoomInfo.h"
#include "model/UserData.h"
#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/ByteSocketHanler.h"
#include "net/ChatLogin.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatNotify.h"
#include "net/NDataPack.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/ChatServer.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "support/TestLayers.h"

namespace {

using namespace std::chrono_literals;
using amftest::Describe;
using platform::Value;
using support::ChatServer;
using Vorno::Game::RoomInfo;
using GameType = nettest::GameTypeStandIn;

constexpr double kStep = 0.25;

template <class Record>
std::shared_ptr<Record> Read(const NDataPack& pack, std::shared_ptr<Record> record = std::make_shared<Record>()) {
  pack.body()->SetPosition(0);
  record->readExternal(*pack.body());
  return record;
}

template <class Record>
std::shared_ptr<Record> Read(const ChatServer::Pack& pack, std::shared_ptr<Record> record = std::make_shared<Record>()) {
  ByteArray body(std::vector<std::uint8_t>(pack.body.begin(), pack.body.end()));
  record->readExternal(body);
  return record;
}

std::shared_ptr<NDataPack> Pack(std::int16_t type, const std::shared_ptr<NDataObject>& body, std::int16_t result = 0) {
  return std::make_shared<NDataPack>(type, result, body);
}

std::shared_ptr<NChatInfo> Presence(std::int32_t uid, bool online, std::int32_t id, std::string roomid = "",
                                    std::int32_t tableid = 0) {
  auto info = std::make_shared<NChatInfo>();
  info->set_uid(uid);
  info->set_online(online);
  info->set_roomid(Value(roomid));
  info->set_tableid(tableid);
  auto other = std::make_shared<ASObject>();
  other->Add("id", Value(id));
  info->set_other(Value(other));
  return info;
}

// The chat session and the handler on the object "Socket", as the client
// has them; the session's events are raised by the test.
class ChatDataHandlerTest : public ::testing::Test {
 protected:
  ChatDataHandlerTest() {
    support::RegisterTestLayers(platform::ClassRegistry::Global());
    Debuger::isOpenDebug = false;
    GameType::_gameType = GameType::none;
    hall = Vorno::Game::HallInfo::New();
    player = hall->RequiredPlayer();
    player->set_uid(77);
    player->set_username("u77");
    player->set_nickname("Nick");
    player->set_chip(5000);
    player->set_level(3);
    UserData::shortpkey = R"({"nn":"N%20k+x","uid":77,"un":"u77","key":"SECRETKEY"})";
    RoomData::chatServices = {std::make_shared<RoomServiceInfo>("127.0.0.1", server.port())};
    Messenger::AddListener(ComEvent::GAME_CHAT_RECEIVE_DATA, Callback<Value, Value>([this](const Value& channel, const Value& record) {
                             views.push_back({static_cast<int>(channel.AsInt()), record});
                           }));
    holder = platform::GameObject::Create("Socket");
    session = holder->AddComponent<ByteSocketHanler>();
    handler = holder->AddComponent<ChatDataHandler>();
    frames.step(kStep);
  }
  ~ChatDataHandlerTest() override {
    RoomData::chatServices.clear();
    RoomData::roomlistsort2.clear();
    UserData::shortpkey.reset();
    GameType::_gameType = GameType::none;
    Messenger::Cleanup();
  }

  // The session connected to the loopback server, and the handler told so.
  void Connect() {
    Messenger::Broadcast(ComEvent::GAME_CHAT_CONNECTSOCKET);
    ASSERT_TRUE(server.WaitForAccepted(1));
    frames.step(kStep);
    ASSERT_TRUE(session->isConnected);
    session->onSocketConnect();
  }
  std::shared_ptr<RoomInfo> Room(const std::string& id) {
    auto room = std::make_shared<RoomInfo>();
    room->set_id(id);
    RoomData::roomlistsort2[id] = room;
    return room;
  }

  struct View {
    int channel;
    Value record;
  };

  ChatServer server{ChatServer::Options{.answerLogin = false}};
  support::FrameDriver frames;
  support::LogCapture log;
  std::shared_ptr<Vorno::Game::HallInfo> hall;
  std::shared_ptr<Vorno::Game::Player> player;
  std::shared_ptr<platform::GameObject> holder;
  std::shared_ptr<ByteSocketHanler> session;
  std::shared_ptr<ChatDataHandler> handler;
  std::vector<View> views;
};

TEST_F(ChatDataHandlerTest, AsksTheSessionToConnectOnceFourSecondsAfterItStarts) {
  EXPECT_EQ(ChatDataHandler::onlyone.get(), handler.get());
  EXPECT_EQ(handler->socket, session);
  frames.steps(14, kStep);  // 3.75 s after the first frame
  EXPECT_FALSE(session->wgSocket);
  frames.steps(3, kStep);
  ASSERT_TRUE(server.WaitForAccepted(1));
  frames.steps(40, kStep);
  EXPECT_TRUE(session->isConnected);
  EXPECT_EQ(server.accepted(), 1);
}

TEST_F(ChatDataHandlerTest, LogsInWhenConnectedAndDrainsTheWaitingListFromTheOnlineList) {
  handler->CHAT_CHANGE_INFO(10);
  handler->IDLE();
  ASSERT_EQ(handler->offlinemsgs.size(), 2u);
  Debuger::isOpenDebug = true;
  Connect();
  EXPECT_EQ(handler->connected, 1);
  ASSERT_TRUE(server.WaitForPacks(1));
  const ChatServer::Pack login = server.packs()[0];
  EXPECT_EQ(login.type, 1);
  EXPECT_EQ(login.result, 0);
  // The login record as the server reads it: uid, user name, nickname, key.
  const std::string expected = [] {
    auto record = std::make_shared<ChatLogin>();
    record->set_uid(77);
    record->set_username(Value("u77"));
    record->set_nickname(Value("N k x"));
    record->set_pkey(Value("SECRETKEY"));
    const std::vector<std::uint8_t> bytes = NDataPack(1, 0, record).generate(false);
    return std::string(bytes.begin() + 8, bytes.end());
  }();
  EXPECT_EQ(login.body, expected);
  EXPECT_TRUE(log.Has("Chat login connect=1"));
  EXPECT_FALSE(log.Contains("SECRETKEY"));
  Debuger::isOpenDebug = false;

  // At 1 new packs go at once; waiting ones only from the online list on, one a frame.
  handler->send(19, Value());
  ASSERT_TRUE(server.WaitForPacks(2));
  frames.steps(3, kStep);
  EXPECT_EQ(server.packs().size(), 2u);
  handler->onReceive(Pack(6, nullptr));
  EXPECT_EQ(handler->connected, 2);
  frames.step(kStep);
  ASSERT_TRUE(server.WaitForPacks(3));
  EXPECT_EQ(handler->offlinemsgs.size(), 1u);
  frames.step(kStep);
  ASSERT_TRUE(server.WaitForPacks(4));
  const std::vector<ChatServer::Pack> packs = server.packs();
  EXPECT_EQ(packs[1].type, 19);
  EXPECT_EQ(packs[2].type, 7);
  EXPECT_EQ(packs[3].type, 0);
  EXPECT_TRUE(handler->offlinemsgs.empty());

  // A drop sends the handler back to waiting.
  session->onSocketDisconnect();
  EXPECT_EQ(handler->connected, 0);
  handler->IDLE();
  EXPECT_EQ(handler->offlinemsgs.size(), 1u);
}

TEST_F(ChatDataHandlerTest, PingsEveryTenSecondsAndTheWaitingListIsBounded) {
  handler->offlinemsgs.clear();
  handler->deltatime = ChatDataHandler::PINGTIME;
  frames.steps(40, kStep);  // 10 s counted down to 0
  EXPECT_TRUE(handler->offlinemsgs.empty());
  frames.step(kStep);
  ASSERT_EQ(handler->offlinemsgs.size(), 1u);
  EXPECT_EQ(handler->offlinemsgs[0]->type(), 0);
  EXPECT_EQ(handler->offlinemsgs[0]->body()->Length(), 0u);
  frames.steps(40, kStep);
  EXPECT_EQ(handler->offlinemsgs.size(), 1u);
  frames.step(kStep);
  EXPECT_EQ(handler->offlinemsgs.size(), 2u);

  handler->offlinemsgs.clear();
  for (int i = 0; i < static_cast<int>(ChatDataHandler::kMaxOfflineMsgs) + 3; ++i) handler->send(100 + i, Value());
  ASSERT_EQ(handler->offlinemsgs.size(), ChatDataHandler::kMaxOfflineMsgs);
  EXPECT_EQ(handler->offlinemsgs.front()->type(), 103);
  EXPECT_EQ(log.Count("chat: 64 packs wait for the connection; the oldest (type 100) is dropped"), 1);
  EXPECT_EQ(log.Count("chat: 64 packs wait for the connection; the oldest (type 102) is dropped"), 1);
}

TEST_F(ChatDataHandlerTest, BuildsPublicAndPrivateMessagesFromTheBus) {
  handler->offlinemsgs.clear();
  GameType::_gameType = GameType::Roulett;
  player->SET("vip", Value(9));  // as the server data sets it; the setter caps at 6
  Messenger::Broadcast(ComEvent::GAME_CHAT_SEND_PUBLIC, Value("hello all"), Value(3));
  Messenger::Broadcast(ComEvent::GAME_CHAT_SEND_PRIVATE, Value(12), Value("bob"), Value("Bobby"), Value("psst"));
  ASSERT_EQ(handler->offlinemsgs.size(), 2u);

  const auto pub = Read<NChatMsg>(*handler->offlinemsgs[0]);
  EXPECT_EQ(handler->offlinemsgs[0]->type(), 2);
  EXPECT_EQ(pub->type(), NChatMsg::TYPE_GM);  // a game master's message
  EXPECT_EQ(pub->fromid(), 77);
  EXPECT_EQ(pub->fromname().AsText(), "u77");
  EXPECT_EQ(pub->fromnick().AsText(), "Nick");
  EXPECT_EQ(pub->msg().AsText(), "hello all");
  EXPECT_TRUE(log.Has("chat send::::hello all"));

  const auto priv = Read<NChatMsg>(*handler->offlinemsgs[1]);
  EXPECT_EQ(priv->type(), NChatMsg::TYPE_PRIVATE);
  EXPECT_EQ(priv->toid(), 12);
  EXPECT_EQ(priv->toname().AsText(), "bob");
  EXPECT_EQ(priv->tonick().AsText(), "Bobby");
  EXPECT_EQ(priv->msg().AsText(), "psst");
  EXPECT_FALSE(log.Contains("psst"));  // a private text stays out of the log

  // The game tag: the three table games only.
  for (const auto& [game, tag] : {std::pair{GameType::baccarat, 9}, std::pair{GameType::blackjack, 10},
                                 std::pair{GameType::Roulett, 21}, std::pair{GameType::Slot, 0}}) {
    GameType::_gameType = game;
    NChatMsg message;
    ChatDataHandler::SetGameChatType(message);
    EXPECT_EQ(message.other().AsObject<ASObject>()->gid, tag);
  }
}

TEST_F(ChatDataHandlerTest, ChangeOfInfoCarriesTheCurrentRoomOrIdZero) {
  handler->offlinemsgs.clear();
  player->set_vip(2);
  Messenger::Broadcast(ComEvent::GAME_CHAT_CHANGE_INFO_DATA, Value(10.0));
  GameType::_gameType = GameType::blackjack;
  auto room = std::make_shared<RoomInfo>();
  room->set_id("110501");
  room->set_rid(5);
  room->set_roomid("11");
  room->set_tableid(1);
  room->set_roomidx(2);
  hall->set_currentRoomInfo(room);
  handler->CHAT_CHANGE_INFO(0);
  ASSERT_EQ(handler->offlinemsgs.size(), 2u);

  const auto none = Read<NChatInfo>(*handler->offlinemsgs[0], std::make_shared<NChatInfo>(NChatInfo::ToRead{}));
  EXPECT_EQ(none->uid(), 77);
  EXPECT_EQ(none->golds(), 5000u);
  EXPECT_TRUE(none->online());
  EXPECT_EQ(none->roomid().AsText(), "");
  EXPECT_EQ(Describe(none->other()), "{username: \"u77\", vip: 2, level: 3, id: 0}");

  const auto inRoom = Read<NChatInfo>(*handler->offlinemsgs[1], std::make_shared<NChatInfo>(NChatInfo::ToRead{}));
  EXPECT_FALSE(inRoom->online());
  EXPECT_EQ(inRoom->roomid().AsText(), "11");
  EXPECT_EQ(inRoom->tableid(), 1);
  EXPECT_EQ(Describe(inRoom->other()), "{username: \"u77\", vip: 2, level: 3, rid: 5, id: 110501}");
}

TEST_F(ChatDataHandlerTest, ReceivedPacksReachTheChatViewOrTheOnlineState) {
  auto message = std::make_shared<NChatMsg>();
  message->set_msg(Value("hi there"));
  message->set_fromid(9);
  auto notice = std::make_shared<NChatNotify>();
  notice->set_msg(Value("server notice"));
  handler->onReceive(nullptr);
  handler->onReceive(Pack(2, message, 4));
  handler->onReceive(Pack(20, notice));
  handler->onReceive(Pack(99, nullptr));
  handler->onReceive(Pack(19, nullptr));
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].channel, 2);
  const auto got = views[0].record.AsObject<NChatMsg>();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->msg().AsText(), "hi there");
  EXPECT_EQ(got->fromid(), 9);
  EXPECT_EQ(got->result(), 4);
  EXPECT_EQ(views[1].channel, 20);
  EXPECT_EQ(views[1].record.AsObject<NChatNotify>()->msg().AsText(), "server notice");

  // The login's acceptance announces the player in game 10.
  handler->offlinemsgs.clear();
  handler->onReceive(Pack(1, nullptr));
  ASSERT_EQ(handler->offlinemsgs.size(), 1u);
  EXPECT_EQ(handler->offlinemsgs[0]->type(), 7);
}

TEST_F(ChatDataHandlerTest, PresenceChangesKeepTheOnlineListAndRoomCounts) {
  const auto a = Room("110501");
  const auto b = Room("110502");
  auto& online = hall->onlineListSort->users;
  const auto presence = [&](const std::shared_ptr<NChatInfo>& info) { handler->onReceive(Pack(7, info, 3)); };

  presence(Presence(5, false, 0));  // never seen, and offline: not online
  EXPECT_FALSE(online.contains(5));
  presence(Presence(5, true, 110501, "11", 1));
  ASSERT_TRUE(online.contains(5));
  EXPECT_EQ(a->onlineNum(), 1);
  EXPECT_EQ(std::dynamic_pointer_cast<NChatInfo>(online[5])->cmd(), 3);

  presence(Presence(5, true, 110502, "12", 4));  // a move from A to B
  EXPECT_EQ(a->onlineNum(), 0);
  EXPECT_EQ(b->onlineNum(), 1);
  EXPECT_EQ(b->roomidx(), 1);
  EXPECT_EQ(b->tableid(), 4);
  const auto stored = std::dynamic_pointer_cast<NChatInfo>(online[5]);
  EXPECT_EQ(stored->id(), 110502);
  EXPECT_EQ(stored->roomid().AsText(), "12");

  presence(Presence(5, true, 0, "12"));  // left the room
  EXPECT_EQ(b->onlineNum(), 0);
  EXPECT_EQ(std::dynamic_pointer_cast<NChatInfo>(online[5])->id(), 0);
  presence(Presence(5, true, 110501, "11"));
  EXPECT_EQ(a->onlineNum(), 1);
  presence(Presence(5, false, 0));  // offline: the stored room loses one and the user goes
  EXPECT_EQ(a->onlineNum(), 0);
  EXPECT_FALSE(online.contains(5));

  // A room with no record skips only its count.
  presence(Presence(6, true, 999901, "99"));
  EXPECT_TRUE(online.contains(6));
  presence(Presence(6, true, 110502, "12"));
  EXPECT_EQ(b->onlineNum(), 1);
}

TEST_F(ChatDataHandlerTest, ASecondHandlerHasNoSocketAndHearsNothing) {
  auto other = platform::GameObject::Create("Other")->AddComponent<ChatDataHandler>();
  frames.step(kStep);
  EXPECT_FALSE(other->socket);
  handler->offlinemsgs.clear();
  Messenger::Broadcast(ComEvent::GAME_CHAT_SEND_PUBLIC, Value("once"), Value(1));
  EXPECT_EQ(handler->offlinemsgs.size(), 1u);
  EXPECT_TRUE(other->offlinemsgs.empty());
  EXPECT_EQ(ChatDataHandler::HandCharacter("abcdef", 4), "abcd...");
  EXPECT_EQ(ChatDataHandler::HandCharacter("ab\xE4\xB8\xAD" "c", 4), "ab\xE4\xB8\xAD...");
  EXPECT_EQ(ChatDataHandler::HandCharacter("ab\xE4\xB8\xAD" "c", 3), "ab...");
}

}  // namespace
