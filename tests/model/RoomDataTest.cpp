#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "core/Callback.h"
#include "core/ComEvent.h"
#include "core/Messenger.h"
#include "model/RoomData.h"
#include "net/ChatDataHandler.h"
#include "net/NChatInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/Settings.h"
#include "script/DownloadGameResources.h"
#include "shell/GameTypeScript.h"
#include "shell/LoginSceneManager.h"
#include "ui/HallFloatChatMsg.h"

namespace {

using platform::Value;
using Vorno::Game::RoomInfo;

// n blackjack rooms in the server's form, with roomids room_0, room_1, ...
std::string BlackjackRooms(int n) {
  std::string text = "[";
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    text += std::string(i ? "," : "") + R"({"roomid":"room_)" + id + R"(","tablename":"T)" + id +
            R"(","name":"N","onlineMaxNum":"9","maxBanker":"1","index":")" + id +
            R"(","infoid":"1","minbosscoin":"0","lmchip":"1|2","base":"1","betLeast":"1","minBringChip":"1",)"
            R"("maxBringChip":"2","chipset":"1|2","rid":"1","roomtype":"1"})";
  }
  return text + "]";
}

class RoomDataTest : public modeltest::ModelFixture {
 protected:
  ~RoomDataTest() override { Messenger::Cleanup(); }

  int Warnings() const {
    int count = 0;
    for (const auto& line : log.lines()) count += line.level == platform::LogLevel::Warning ? 1 : 0;
    return count;
  }
  static std::vector<std::string> Servers(const std::vector<std::shared_ptr<RoomServiceInfo>>& list) {
    std::vector<std::string> out;
    for (const auto& server : list) out.push_back(server->ipAddress + ":" + std::to_string(server->port));
    return out;
  }
};

TEST_F(RoomDataTest, GameServersSkipABadEntryWithAWarning) {
  RoomData::analyzeRoomServicesInfo(modeltest::Fixture("game_servers.json"));
  EXPECT_EQ(Servers(RoomData::roomServices), (std::vector<std::string>{"a.game.test:8000", "c.game.test:9000"}));
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(log.Has("----IP:a.game.test PORT:8000"));
  EXPECT_TRUE(log.Has("----IP: PORT:8001")) << "an entry without a host is read, then skipped";
  EXPECT_FALSE(log.Contains("b.game.test PORT"));

  log.Clear();
  UserData::SetRoomServices(R"([{"host":"d.game.test","port":"7"}])");
  EXPECT_EQ(Servers(RoomData::roomServices), std::vector<std::string>{"d.game.test:7"}) << "replaced whole";
  EXPECT_FALSE(log.Contains("----IP:")) << "the session's copy logs nothing";
}

TEST_F(RoomDataTest, ChatServersStopAtTheFirstBadEntry) {
  EXPECT_THROW(UserData::SetChatServices(modeltest::Fixture("chat_servers.json")), std::exception);
  EXPECT_EQ(Servers(RoomData::chatServices), std::vector<std::string>{"a.chat.test:7000"})
      << "a port given as a number is refused; what came before stays";
}

TEST_F(RoomDataTest, AServerListThatIsNoArrayEmptiesTheListAndFails) {
  for (const auto& [reader, list] :
       std::vector<std::pair<std::function<void(std::string_view)>, std::vector<std::shared_ptr<RoomServiceInfo>>*>>{
           {&RoomData::analyzeRoomServicesInfo, &RoomData::roomServices},
           {&RoomData::analyzeChatServicesInfo, &RoomData::chatServices}}) {
    reader(R"([{"host":"x.test","port":"1"}])");
    ASSERT_EQ(list->size(), 1u);
    EXPECT_THROW(reader(R"({"host":"x.test","port":"1"})"), std::exception);
    EXPECT_TRUE(list->empty());
    reader(R"([{"host":"x.test","port":"1"}])");
    EXPECT_THROW(reader("not json"), std::exception);
    EXPECT_TRUE(list->empty());
  }
}

// The four room-list readers on the same room object, and how they differ.
TEST_F(RoomDataTest, TheFourRoomListReadersDiffer) {
  struct Case {
    const char* game;
    void (*read)(std::string_view);
    const char* hallList;
    int tableid;
    std::string tableName;
    std::string id;
    std::int64_t inLimit;
    bool roomChips;
    std::size_t channels;
    bool quietWhenNotArray;
    bool emptiedWhenNotJson;
  };
  const std::vector<Case> cases{
      {"blackjack", &RoomData::analyzeChannelInfo, "roomlist", 1, "Junior", "231501", 0, true, 1, false, false},
      {"baccarat", &RoomData::analyzeBaccChannelInfo, "baccRoomlist", 1, "", "231501", 0, true, 0, false, false},
      {"roulette", &RoomData::analyzeRouChannelInfo, "rouRoomlist", 0, "Lucky Wheel", "231500", 1000, false, 0,
       false, true},
      {"slot", &RoomData::analyzeSlotChannelInfo, "slotRoomlist", 0, "Lucky Wheel", "231500", 1000, false, 0, true,
       true},
  };
  const std::string rooms = modeltest::Fixture("room.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    ResetSession();
    c.read(rooms);
    const Value list = model::ReadList(*hall(), c.hallList);
    ASSERT_TRUE(list.IsList());
    ASSERT_EQ(list.AsList()->size(), 1u);
    const auto room = RoomOf(list, 0);
    EXPECT_EQ(room->roomid(), "r_2_15");
    EXPECT_EQ(room->type(), 3);
    EXPECT_EQ(room->tableid(), c.tableid);
    EXPECT_EQ(room->tableName(), c.tableName);
    EXPECT_EQ(room->id(), c.id);
    EXPECT_EQ(room->LessBet, 100);
    EXPECT_EQ(room->MaxBet, 5000);
    EXPECT_EQ(room->in_limit, c.inLimit);
    EXPECT_EQ(room->out_limit, c.inLimit ? 2000000 : 0);
    EXPECT_EQ(room->coinsList().IsList(), c.roomChips);
    EXPECT_EQ(room->prop_times(), 1);
    EXPECT_EQ(room->baseChip(), "10");
    EXPECT_EQ(room->maxBringChip(), 50000);
    EXPECT_EQ(RoomData::channelsInfo.size(), c.channels);
    EXPECT_EQ(RoomData::roomlistsort.size(), c.channels);

    if (c.quietWhenNotArray) {
      EXPECT_NO_THROW(c.read(R"({"roomid":"x"})"));
    } else {
      EXPECT_THROW(c.read(R"({"roomid":"x"})"), std::exception);
    }
    EXPECT_TRUE(model::ReadList(*hall(), c.hallList).AsList()->empty()) << "a JSON value that is no array";

    c.read(rooms);
    EXPECT_THROW(c.read("{not json"), std::exception);
    EXPECT_EQ(model::ReadList(*hall(), c.hallList).AsList()->empty(), c.emptiedWhenNotJson);
  }
}

TEST_F(RoomDataTest, AListIsEmptiedInPlaceOnceItExists) {
  modeltest::Changes changes(hall());
  RoomData::analyzeRouChannelInfo(modeltest::Fixture("room.json"));
  const Value first = hall()->rouRoomlist();
  RoomData::analyzeRouChannelInfo(modeltest::Fixture("room.json"));
  EXPECT_TRUE(hall()->rouRoomlist().SameObject(first));
  EXPECT_EQ(first.AsList()->size(), 1u);
  EXPECT_EQ(changes.names(), std::vector<std::string>{"rouRoomlist"}) << "only the new list is announced";
}

TEST_F(RoomDataTest, BlackjackRoomsGetChannelsAndIndexes) {
  RoomData::analyzeChannelInfo(modeltest::Fixture("blackjack_rooms.json"));
  const Value rooms = hall()->roomlist();
  ASSERT_EQ(rooms.AsList()->size(), 3u);
  EXPECT_EQ(RoomOf(rooms, 0)->tableName(), "Newbie");
  EXPECT_EQ(RoomOf(rooms, 1)->tableName(), "Senior");
  EXPECT_EQ(RoomOf(rooms, 2)->tableName(), "VIP");
  ASSERT_EQ(RoomData::channelsInfo.size(), 3u);
  EXPECT_EQ(RoomData::channelsInfo[1]->tableName, "Master") << "the channel keeps the server's name";
  EXPECT_EQ(RoomData::channelsInfo[1]->infoid, 2);
  EXPECT_EQ(RoomData::channelsInfo[1]->tabeID, 1);

  EXPECT_EQ(RoomData::roomlistsort.size(), 2u);
  EXPECT_EQ(RoomData::roomlistsort.at("bj_1"), RoomOf(rooms, 0)) << "the first room with a roomid wins";
  EXPECT_EQ(RoomData::FindRoomByID("11301"), RoomOf(rooms, 0));
  EXPECT_EQ(RoomData::FindRoomByID("13501"), RoomOf(rooms, 2));
  EXPECT_EQ(RoomData::FindRoomByID("99"), nullptr);
  EXPECT_EQ(RoomData::FindRoomByID("bj_1", 5, 1), RoomOf(rooms, 2)) << "found by its fields";
  EXPECT_EQ(RoomData::FindRoomByID("bj_1", 5, 0), nullptr);

  // Bet limits and chip amounts beyond 32 bits.
  const auto big = RoomOf(rooms, 1);
  EXPECT_EQ(big->LessBet, 5000000000);
  EXPECT_EQ(big->MaxBet, 9000000000);
  EXPECT_EQ(big->betLeast(), 5000000000);
  EXPECT_EQ(big->minBringChip(), 6000000000);
  EXPECT_EQ(big->minbosscoin(), 50000000000);
  EXPECT_EQ(big->coinsList().AsList()->at(1).AsInt(), 5000000000);
  EXPECT_EQ(RoomData::channelsInfo[1]->highBet, 9000000000);
  EXPECT_EQ(big->prop_times(), 3);
  EXPECT_TRUE(log.Has("Channel:bj_2"));
}

TEST_F(RoomDataTest, ABadRoomIsNotAddedAndTheListsStayInStep) {
  // The second room's channel needs "infoid" as a text of digits.
  std::string rooms = BlackjackRooms(3);
  rooms.replace(rooms.find(R"("infoid":"1")", rooms.find("room_1")), 12, R"("infoid":1)");
  EXPECT_THROW(RoomData::analyzeChannelInfo(rooms), std::exception);
  EXPECT_EQ(hall()->roomlist().AsList()->size(), 1u);
  EXPECT_EQ(RoomData::channelsInfo.size(), 1u);
  EXPECT_EQ(RoomData::roomlistsort.size(), 1u);
  EXPECT_EQ(RoomData::roomlistsort2.size(), 1u);

  for (const char* broken : {R"("lmchip":"100")", R"("lmchip":null)", R"("rid":15)", R"("roomid":null)"}) {
    std::string one = modeltest::Fixture("room.json");
    const std::string key = std::string(broken).substr(0, std::string(broken).find(':'));
    const std::size_t at = one.find(key);
    one.replace(at, one.find(',', at) - at, broken);
    EXPECT_THROW(RoomData::analyzeChannelInfo(one), std::exception) << broken;
    EXPECT_TRUE(hall()->roomlist().AsList()->empty()) << broken;
    EXPECT_TRUE(RoomData::channelsInfo.empty()) << broken;
  }
}

TEST_F(RoomDataTest, ASlotRoomMaySendNoBetLimits) {
  std::string rooms = modeltest::Fixture("room.json");
  rooms.replace(rooms.find("100|5000"), 8, "0");
  RoomData::analyzeSlotChannelInfo(rooms);
  EXPECT_EQ(RoomOf(hall()->slotRoomlist(), 0)->MaxBet, 0);
  EXPECT_THROW(RoomData::analyzeRouChannelInfo(rooms), std::exception) << "only slot rooms";
}

TEST_F(RoomDataTest, ChipListsGrowAndTheFirstEqualValueKeepsItsIndex) {
  RoomData::analyzeChannelInfo(modeltest::Fixture("blackjack_rooms.json"));
  const auto& channel = *RoomData::channelsInfo[0];
  const std::vector<std::int64_t> roomChips = channel.coinsList;  // from the room list itself
  RoomData::analyzeCoinsList(modeltest::Fixture("chips.json"));
  RoomData::analyzeCoinsList(modeltest::Fixture("chips.json"));
  EXPECT_EQ(RoomData::coinsList, (std::vector<std::int32_t>{10, 50, 100, 10, 50, 100}));
  EXPECT_EQ(RoomData::getCoinIndex(100), 2);
  EXPECT_EQ(RoomData::getCoinIndex(7), -1);
  std::vector<std::int64_t> grown = roomChips;
  for (int reading = 0; reading < 2; ++reading) grown.insert(grown.end(), {100, 500, 1000});
  EXPECT_EQ(channel.coinsList, grown) << "the channel's chips are appended each time";
  const std::vector<std::int32_t> lastIndexes(channel.coinsIndexList.end() - 3, channel.coinsIndexList.end());
  EXPECT_EQ(lastIndexes, (std::vector<std::int32_t>{2, -1, -1}));

  EXPECT_THROW(RoomData::analyzeCoinsList(R"({"chips":[1]})"), std::exception);
  EXPECT_THROW(RoomData::analyzeCoinsList(R"([1, "x"])"), std::exception);
  EXPECT_THROW(RoomData::analyzeCoinsList(R"([1, 3000000000])"), std::exception) << "chips are 32-bit";
  EXPECT_EQ(RoomData::coinsList.size(), 6U) << "a bad list adds nothing";
}

TEST_F(RoomDataTest, BlackjackRoomsCountTheOnlineChatUsers) {
  const auto online = [](std::int32_t uid, std::int32_t roomId) {
    auto info = std::make_shared<NChatInfo>();
    info->set_uid(uid);
    info->set_id(roomId);
    hall()->onlineListSort->set_Item(uid, info);
  };
  online(1, 11301);
  online(2, 11301);
  online(3, 12401);
  online(4, 99999);
  RoomData::analyzeChannelInfo(modeltest::Fixture("blackjack_rooms.json"));
  const Value rooms = hall()->roomlist();
  EXPECT_EQ(RoomOf(rooms, 0)->onlineNum(), 2);
  EXPECT_EQ(RoomOf(rooms, 1)->onlineNum(), 1);
  EXPECT_EQ(RoomOf(rooms, 2)->onlineNum(), 0);
  EXPECT_TRUE(RoomOf(rooms, 2)->onlineNumByChatUpdate);

  // A composite id with a leading zero never matches a chat room id.
  std::string zero = modeltest::Fixture("room.json");
  zero.replace(zero.find(R"("roomtype": "2")"), 15, R"("roomtype": "0")");
  online(5, 31501);
  RoomData::analyzeChannelInfo(zero);
  EXPECT_EQ(RoomOf(hall()->roomlist(), 0)->id(), "031501");
  EXPECT_EQ(RoomOf(hall()->roomlist(), 0)->onlineNum(), 0);
}

TEST_F(RoomDataTest, TheHallConfigurationFillsThePlayer) {
  modeltest::Changes changes(player());
  RoomData::analyzeturnPlateList(modeltest::Fixture("hall_config.json"));
  EXPECT_EQ(player()->turn_plate(), 1);
  EXPECT_EQ(player()->turn_stones(), 20);
  EXPECT_EQ(player()->room_type(), 2);
  EXPECT_EQ(player()->roomtype().AsList()->size(), 3u);
  EXPECT_EQ(player()->product().AsList()->size(), 2u);
  EXPECT_TRUE(LoginSceneManager::IsTaskSever);
  EXPECT_EQ(player()->show_agent(), 1);
  EXPECT_EQ(platform::Settings::Current().GetInt("show_agent", 0), 1);
  EXPECT_EQ(player()->ActiveNew(), 2);
  EXPECT_EQ(player()->game_switch().AsDict()->Get("roulette").AsInt(), 1);
  EXPECT_EQ(player()->first_pay(), 1);
  EXPECT_EQ(changes.names(),
            (std::vector<std::string>{"turn_plate", "turn_stones", "room_type", "roomtype", "product", "show_agent",
                                      "ActiveNew", "activity_time", "game_switch", "first_pay", "second_pay"}));
  EXPECT_TRUE(log.Has("turnPlateStr=" + modeltest::Fixture("hall_config.json")));

  RoomData::analyzeturnPlateList(R"({"roomtype": 5, "game_switch": [1]})");
  EXPECT_EQ(player()->turn_plate(), 0) << "absent gives 0";
  EXPECT_FALSE(LoginSceneManager::IsTaskSever);
  EXPECT_TRUE(player()->roomtype().IsNull()) << "present but no array";
  EXPECT_TRUE(player()->product().AsList()->empty()) << "absent: a new empty list";
  EXPECT_TRUE(player()->game_switch().IsNull());
  EXPECT_EQ(player()->ActiveNew(), 2) << "optional keys are left alone when absent";

  const std::size_t before = changes.all().size();
  RoomData::analyzeturnPlateList("[1, 2]");
  EXPECT_EQ(changes.all().size(), before) << "anything but an object is ignored";
}

TEST_F(RoomDataTest, SmallLobbyReaders) {
  RoomData::analyfirst_pay(R"([{"pid": 1}])");
  EXPECT_TRUE(hall()->first_pay().IsList());
  RoomData::analyfirst_pay(R"({"pid": 1})");
  EXPECT_TRUE(hall()->first_pay().IsNull());
  RoomData::analysecond_pay("[]");
  EXPECT_TRUE(hall()->second_pay().IsList());
  RoomData::analyDefaultChat(R"({"1": "Hello"})");
  EXPECT_EQ(hall()->default_chat().AsDict()->Get("1").AsText(), "Hello");
  RoomData::analyDefaultChat("[]");
  EXPECT_TRUE(hall()->default_chat().IsNull());

  RoomData::analyQuickJoin(R"({"type": 10})");
  RoomData::analyQuickJoin("[1]");
  EXPECT_EQ(hall()->quickJoin().AsDict()->Get("type").AsInt(), 10) << "no object: left alone";
  RoomData::analyfirst_pay_bonus(R"({"chips": 500})");
  EXPECT_TRUE(hall()->first_pay_bonus().IsDict());

  RoomData::analyzeTuserData("12");
  EXPECT_EQ(player()->viptusers(), 12);
  RoomData::analyzeTuserData("");
  EXPECT_EQ(player()->viptusers(), 12);
  EXPECT_THROW(RoomData::analyzeTuserData("twelve"), std::exception);
  RoomData::analyRateComment("Great %20 game");
  EXPECT_EQ(player()->comment(), "Great %20 game");
}

TEST_F(RoomDataTest, SelectingABlackjackRoomAnnouncesItToTheChatHandler) {
  RoomData::analyzeChannelInfo(modeltest::Fixture("blackjack_rooms.json"));
  auto socket = platform::GameObject::Create("Socket");
  auto chat = socket->AddComponent<ChatDataHandler>();
  player()->set_uid(1024);

  RoomData::selectRoom(1);
  EXPECT_EQ(hall()->currentRoomInfo(), RoomOf(hall()->roomlist(), 1));
  EXPECT_EQ(RoomData::currentChannelInfo, RoomData::channelsInfo[1]);
  ASSERT_EQ(chat->offlinemsgs.size(), 1u);
  EXPECT_EQ(chat->offlinemsgs[0]->type(), 7);

  RoomData::BastChatInfo(-1);
  EXPECT_EQ(hall()->currentRoomInfo(), nullptr);
  EXPECT_EQ(RoomData::currentChannelInfo, nullptr);
  EXPECT_EQ(chat->offlinemsgs.size(), 2u);

  // An index is checked against the rooms and the channels before use.
  RoomData::channelsInfo.pop_back();
  EXPECT_THROW(RoomData::selectRoom(2), std::out_of_range);
  EXPECT_EQ(hall()->currentRoomInfo(), nullptr);
  EXPECT_EQ(chat->offlinemsgs.size(), 2u);

  platform::Object::Destroy(socket);
  frames.step();
  RoomData::selectRoom(0);
  EXPECT_EQ(hall()->currentRoomInfo(), RoomOf(hall()->roomlist(), 0)) << "without a chat object nothing is announced";
}

TEST_F(RoomDataTest, SelectingABaccaratOrRouletteRoomEntersTheTable) {
  int entered = 0;
  Messenger::AddListener(ComEvent::GAME_SOCKET_ENRERGAME, Callback<>([&entered] { ++entered; }));
  RoomData::analyzeBaccChannelInfo(modeltest::Fixture("room.json"));
  RoomData::analyzeRouChannelInfo(modeltest::Fixture("room.json"));
  RoomData::currentChannelInfo = std::make_shared<ChannelInfo>();

  HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
  RoomData::selectBaccRoom(0);
  EXPECT_EQ(hall()->currentBaccRoomInfo(), RoomOf(hall()->baccRoomlist(), 0));
  EXPECT_NE(RoomData::currentChannelInfo, nullptr) << "the channel is left as it was";
  EXPECT_EQ(HallFloatChatMsg::_currGameScene, HallFloatChatMsg::GameScene::game);
  RoomData::selectRouRoom(0);
  EXPECT_EQ(hall()->currentRouRoomInfo(), RoomOf(hall()->rouRoomlist(), 0));
  EXPECT_EQ(entered, 2);

  EXPECT_THROW(RoomData::selectRouRoom(1), std::out_of_range);
  RoomData::selectBaccRoom(-1);
  EXPECT_EQ(hall()->currentBaccRoomInfo(), nullptr);
  EXPECT_EQ(RoomData::currentChannelInfo, nullptr);
  EXPECT_EQ(entered, 2) << "clearing enters nothing";
  HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
}

TEST_F(RoomDataTest, TheGamblersDuelNeedsFiveBlackjackRooms) {
  int entered = 0;
  Messenger::AddListener(ComEvent::GAME_SOCKET_ENRERGAME, Callback<>([&entered] { ++entered; }));
  RoomData::analyzeChannelInfo(BlackjackRooms(4));
  DownloadGameResources::GamblersDuel = true;
  GameTypeScript::_gameType = GameTypeScript::GameType::blackjack;
  RoomData::EnterGamblersDuelRoom();
  EXPECT_EQ(GameTypeScript::_gameType, GameTypeScript::GameType::none);
  EXPECT_FALSE(DownloadGameResources::GamblersDuel);
  EXPECT_EQ(hall()->currentRoomInfo(), nullptr);
  EXPECT_EQ(entered, 0);

  RoomData::analyzeChannelInfo(BlackjackRooms(5));
  RoomData::EnterGamblersDuelRoom();
  EXPECT_EQ(GameTypeScript::_gameType, GameTypeScript::GameType::blackjack);
  EXPECT_EQ(hall()->currentRoomInfo()->roomid(), "room_4");
  EXPECT_EQ(RoomData::currentChannelInfo, RoomData::channelsInfo[4]);
  EXPECT_EQ(entered, 1);
  GameTypeScript::_gameType = GameTypeScript::GameType::none;
  HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
}

}  // namespace
