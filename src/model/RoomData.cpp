#include "model/RoomData.h"

#include <stdexcept>

#include "core/Debuger.h"
#include "model/HallInfo.h"
#include "model/JsonValues.h"
#include "model/LayerLinks.h"

namespace {

using platform::Value;
using Vorno::Game::HallInfo;
namespace json = model::json;

// The game numbers the chat handler tags rooms with (GameTypeScript.GameType).
constexpr int kBaccarat = 9;
constexpr int kBlackjack = 10;
constexpr int kRoulette = 21;
constexpr int kNoGame = 0;

std::shared_ptr<platform::ValueDict> DecodeObject(std::string_view text) {
  const std::optional<Value> decoded = json::Decode(text);
  return decoded ? decoded->AsDict() : nullptr;
}

std::size_t CountOf(const Value& list) { return list.IsNull() ? 0 : list.AsList()->size(); }

RoomData::RoomPtr RoomAt(const Value& list, std::size_t index) {
  return list.AsList()->at(index).AsObject<Vorno::Game::RoomInfo>();
}

void ReadServers(std::string_view text, std::vector<std::shared_ptr<RoomServiceInfo>>& target, bool chat, bool log) {
  const char* operation = chat ? "RoomData.analyzeChatServicesInfo" : "RoomData.analyzeRoomServicesInfo";
  if (log) Debuger::Log(Value(text));
  const std::optional<Value> decoded = json::Decode(text);
  target.clear();
  const std::shared_ptr<platform::ValueList> entries = decoded ? decoded->AsList() : nullptr;
  if (!entries) throw json::JsonValueError(std::string(operation) + ": the server list is not a JSON array");
  for (const Value& element : *entries) {
    try {
      const std::shared_ptr<platform::ValueDict> entry = element.AsDict();
      if (!entry) throw json::JsonValueError("a server entry is not a JSON object");
      const std::optional<std::string> host = json::StrictText(json::Member(*entry, "host"), "host");
      const Value portValue = json::Member(*entry, "port");
      const auto port = static_cast<std::int32_t>(chat ? json::ParsedStrictText(portValue, 32, "port")
                                                       : json::ParsedText(portValue, 32, "port"));
      if (host) target.push_back(std::make_shared<RoomServiceInfo>(*host, port));
      if (log) Debuger::Log(Value("----IP:" + host.value_or("") + " PORT:" + std::to_string(port)));
    } catch (const json::JsonValueError& error) {
      if (chat) throw json::JsonValueError(std::string(operation) + ": " + error.what());
      Debuger::LogWarning(Value(std::string(operation) + ": " + error.what()));
    }
  }
}

// value when it is a JSON array, else none.
Value ArrayOrNone(const Value& value) { return value.IsList() ? value : Value(); }

}  // namespace

std::vector<std::shared_ptr<RoomServiceInfo>> RoomData::roomServices;
std::vector<std::shared_ptr<RoomServiceInfo>> RoomData::chatServices;
std::vector<std::shared_ptr<ChannelInfo>> RoomData::channelsInfo;
platform::ValueList RoomData::channelsBaccInfo;
std::shared_ptr<ChannelInfo> RoomData::currentChannelInfo;
std::vector<std::int32_t> RoomData::coinsList;
std::map<std::string, RoomData::RoomPtr> RoomData::roomlistsort;
std::map<std::string, RoomData::RoomPtr> RoomData::roomlistsort2;

void RoomData::ReadRoomServices(std::string_view json, bool log) { ReadServers(json, roomServices, false, log); }

void RoomData::ReadChatServices(std::string_view json, bool log) { ReadServers(json, chatServices, true, log); }

void RoomData::analyzeCoinsList(std::string_view text) {
  const std::optional<Value> decoded = json::Decode(text);
  const std::shared_ptr<platform::ValueList> values = decoded ? decoded->AsList() : nullptr;
  if (!values) throw json::JsonValueError("RoomData.analyzeCoinsList: the chip list is not a JSON array");
  std::vector<std::int32_t> chips;
  chips.reserve(values->size());
  for (const Value& value : *values) chips.push_back(static_cast<std::int32_t>(json::ParsedText(value, 32, "chip")));
  // The server's lists only grow: a second reading appends, and the first
  // equal value still answers getCoinIndex.
  coinsList.insert(coinsList.end(), chips.begin(), chips.end());
  for (const std::shared_ptr<ChannelInfo>& channel : channelsInfo) channel->handleCoinsList();
}

std::int32_t RoomData::getCoinIndex(std::int64_t value) {
  for (std::size_t i = 0; i < coinsList.size(); ++i) {
    if (coinsList[i] == value) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void RoomData::analyzeturnPlateList(std::string_view text) {
  Debuger::Log(Value("turnPlateStr=" + std::string(text)));
  const std::shared_ptr<platform::ValueDict> config = DecodeObject(text);
  if (!config) return;
  const std::shared_ptr<Vorno::Game::Player> player = HallInfo::instance()->RequiredPlayer();
  const auto integer = [&config](std::string_view key) {
    return static_cast<std::int32_t>(json::IntegerOf(json::Member(*config, key), 32, key));
  };
  // Present: its value when an array, else nil. Absent: a new empty list.
  const auto listOf = [&config](std::string_view key) {
    return config->Has(key) ? ArrayOrNone(config->Get(key)) : Value(platform::ValueList());
  };
  player->set_turn_plate(integer("turn_plate"));
  player->set_turn_stones(integer("stones"));
  player->set_room_type(integer("room_type"));
  player->set_roomtype(listOf("roomtype"));
  model::links::SetTaskServer(integer("task") == 1);
  player->set_product(listOf("product"));
  if (config->Has("show_agent")) player->set_show_agent(integer("show_agent"));
  if (config->Has("first_pay_bonus")) player->set_first_pay_bonus(integer("first_pay_bonus"));
  if (config->Has("ActiveNew")) player->set_ActiveNew(integer("ActiveNew"));
  if (config->Has("activity_time")) player->set_activity_time(ArrayOrNone(config->Get("activity_time")));
  if (config->Has("game_switch")) {
    const Value value = config->Get("game_switch");
    player->set_game_switch(value.IsDict() ? value : Value());
  }
  if (config->Has("first_pay")) player->set_first_pay(integer("first_pay"));
  if (config->Has("second_pay")) player->set_second_pay(integer("second_pay"));
}

void RoomData::analyzeTuserData(std::string_view text) {
  Debuger::Log(Value("analyzeTuserData=" + std::string(text)));
  if (text.empty()) return;
  HallInfo::instance()->RequiredPlayer()->set_viptusers(
      static_cast<std::int32_t>(json::ParseInteger(text, 32, "viptusers")));
}

void RoomData::analyQuickJoin(std::string_view text) {
  if (const auto object = DecodeObject(text)) HallInfo::instance()->set_quickJoin(Value::SharedDict(object));
}

void RoomData::analyfirst_pay_bonus(std::string_view text) {
  if (const auto object = DecodeObject(text)) HallInfo::instance()->set_first_pay_bonus(Value::SharedDict(object));
}

void RoomData::analyRateComment(std::string_view text) { HallInfo::instance()->RequiredPlayer()->set_comment(text); }

void RoomData::analyfirst_pay(std::string_view text) {
  const std::optional<Value> decoded = json::Decode(text);
  HallInfo::instance()->set_first_pay(decoded ? ArrayOrNone(*decoded) : Value());
}

void RoomData::analysecond_pay(std::string_view text) {
  const std::optional<Value> decoded = json::Decode(text);
  HallInfo::instance()->set_second_pay(decoded ? ArrayOrNone(*decoded) : Value());
}

void RoomData::analyDefaultChat(std::string_view text) {
  const auto object = DecodeObject(text);
  HallInfo::instance()->set_default_chat(object ? Value::SharedDict(object) : Value());
}

RoomData::RoomPtr RoomData::FindRoomByID(std::string_view id) {
  const auto it = roomlistsort2.find(std::string(id));
  return it == roomlistsort2.end() ? nullptr : it->second;
}

RoomData::RoomPtr RoomData::FindRoomByID(std::string_view roomid, std::int32_t rid, std::int32_t tableid) {
  const Value rooms = HallInfo::instance()->roomlist();
  if (rooms.IsNull()) return nullptr;
  for (const Value& entry : *rooms.AsList()) {
    const RoomPtr room = entry.AsObject<Vorno::Game::RoomInfo>();
    if (room && room->roomid() == roomid && room->rid() == rid && room->tableid() == tableid) return room;
  }
  return nullptr;
}

void RoomData::selectRoom(std::int32_t index) {
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  if (index < 0) {
    hall->set_currentRoomInfo(nullptr);
    currentChannelInfo = nullptr;
  } else {
    const Value rooms = hall->roomlist();
    const auto at = static_cast<std::size_t>(index);
    if (at >= CountOf(rooms) || at >= channelsInfo.size()) {
      throw std::out_of_range("RoomData.selectRoom: no blackjack room " + std::to_string(index));
    }
    hall->set_currentRoomInfo(RoomAt(rooms, at));
    currentChannelInfo = channelsInfo[at];
  }
  model::links::AnnounceRoomChange(kBlackjack);
}

void RoomData::selectBaccRoom(std::int32_t index) {
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  if (index < 0) {
    hall->set_currentBaccRoomInfo(nullptr);
    currentChannelInfo = nullptr;
  } else {
    const Value rooms = hall->baccRoomlist();
    if (static_cast<std::size_t>(index) >= CountOf(rooms)) {
      throw std::out_of_range("RoomData.selectBaccRoom: no baccarat room " + std::to_string(index));
    }
    hall->set_currentBaccRoomInfo(RoomAt(rooms, static_cast<std::size_t>(index)));
    model::links::GoToBaccGame();
  }
  model::links::AnnounceRoomChange(kBaccarat);
}

void RoomData::selectRouRoom(std::int32_t index) {
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  if (index < 0) {
    hall->set_currentRouRoomInfo(nullptr);
    currentChannelInfo = nullptr;
  } else {
    const Value rooms = hall->rouRoomlist();
    if (static_cast<std::size_t>(index) >= CountOf(rooms)) {
      throw std::out_of_range("RoomData.selectRouRoom: no roulette room " + std::to_string(index));
    }
    hall->set_currentRouRoomInfo(RoomAt(rooms, static_cast<std::size_t>(index)));
    model::links::GoToBaccGame();
  }
  model::links::AnnounceRoomChange(kRoulette);
}

void RoomData::EnterGamblersDuelRoom() {
  constexpr std::size_t kDuelRoom = 4;
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  const Value rooms = hall->roomlist();
  if (CountOf(rooms) > kDuelRoom && channelsInfo.size() > kDuelRoom) {
    model::links::SetGameType(kBlackjack);
    hall->set_currentRoomInfo(RoomAt(rooms, kDuelRoom));
    currentChannelInfo = channelsInfo[kDuelRoom];
    model::links::GoToGame();
    return;
  }
  model::links::SetGameType(kNoGame);
  model::links::SetGamblersDuel(false);
}
