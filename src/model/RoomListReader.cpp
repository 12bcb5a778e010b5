// The four room-list readers of RoomData. They share the reading of one room
// object and differ as this table says:
//
//                      blackjack          baccarat           roulette        slot
//   hall list          roomlist           baccRoomlist       rouRoomlist     slotRoomlist
//   list emptied       after decoding     after decoding     before decoding before decoding
//   also emptied       channelsInfo, and  channelsBaccInfo
//                      the two indexes
//                      when the list was
//                      there
//   not an array       fails              fails              fails           returns quietly
//   tableid            1                  1                  not set         not set
//   tableName from     "tablename",       not set            "name"          "name"
//                      renamed
//   in/out limits      no                 no                 yes             yes
//   room chip list     yes                yes                no              no
//   indexes, channel,  yes                no                 no              no
//   online counts
//
// Text that is not JSON at all fails in every game (the slot list included),
// after the list was emptied where that comes first. A hall list that is
// there is emptied in place (no change event); a missing one is set to a new
// empty list (one change event); rooms are appended in place. Each room object
// is read whole, its channel too, before anything of it is added; the first
// bad room ends the call and the rooms before it stay.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Debuger.h"
#include "model/HallInfo.h"
#include "model/JsonValues.h"
#include "model/RoomData.h"

namespace {

using platform::Value;
using Vorno::Game::HallInfo;
using Vorno::Game::RoomInfo;
namespace json = model::json;

enum class TableNameFrom { Renamed, None, Name };

struct Game {
  const char* operation;
  const char* hallList;
  bool emptiedBeforeDecoding;
  bool quietWhenNotArray;
  bool setsTableId;
  TableNameFrom tableName;
  bool readsLimits;
  bool readsRoomChips;
  bool blackjack;  // indexes, channels and online counts
};

constexpr Game kBlackjack{"RoomData.analyzeChannelInfo", "roomlist", false, false, true, TableNameFrom::Renamed,
                          false, true, true};
constexpr Game kBaccarat{"RoomData.analyzeBaccChannelInfo", "baccRoomlist", false, false, true, TableNameFrom::None,
                         false, true, false};
constexpr Game kRoulette{"RoomData.analyzeRouChannelInfo", "rouRoomlist", true, false, false, TableNameFrom::Name,
                         true, false, false};
constexpr Game kSlot{"RoomData.analyzeSlotChannelInfo", "slotRoomlist", true, true, false, TableNameFrom::Name, true,
                     false, false};

// The table names the lobby shows for the server's level names.
std::string Renamed(std::string name) {
  if (name == "Beginner") return "Newbie";
  if (name == "Primary") return "Junior";
  if (name == "Advanced") return "Amateur";
  if (name == "Master") return "Senior";
  return name;
}

Value TextOrNone(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// The hall's list emptied in place, or a new empty list set when there was
// none; the list the rooms go into either way (a change listener that swaps
// the hall's list does not move them), and whether there was one.
std::pair<std::shared_ptr<platform::ValueList>, bool> EmptyHallList(HallInfo& hall, const char* key) {
  if (const Value list = model::ReadList(hall, key); !list.IsNull()) {
    list.AsList()->clear();
    return {list.AsList(), true};
  }
  const Value fresh{platform::ValueList()};
  hall.SET(key, fresh);
  return {fresh.AsList(), false};
}

std::shared_ptr<platform::ValueList> EmptyLists(HallInfo& hall, const Game& game) {
  const auto [rooms, existed] = EmptyHallList(hall, game.hallList);
  if (game.blackjack) {
    if (existed) {
      RoomData::roomlistsort.clear();
      RoomData::roomlistsort2.clear();
    }
    RoomData::channelsInfo.clear();
  }
  if (&game == &kBaccarat) RoomData::channelsBaccInfo.clear();
  return rooms;
}

struct Lmchip {
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// "lmchip": two integers joined by "|" (the part before the first "|" and the
// part after it, up to a second "|" if any); a slot room may send "0" for none.
Lmchip ReadLmchip(const platform::ValueDict& object, bool slot) {
  const std::optional<std::string> text = json::StrictText(json::Member(object, "lmchip"), "lmchip");
  if (slot && text == "0") return {};
  if (!text) throw json::JsonValueError("\"lmchip\" is missing");
  const std::size_t bar = text->find('|');
  if (bar == std::string::npos) throw json::JsonValueError("\"lmchip\" has no \"|\"");
  const std::string_view rest = std::string_view(*text).substr(bar + 1);
  return {json::ParseInteger(std::string_view(*text).substr(0, bar), 64, "lmchip"),
          json::ParseInteger(rest.substr(0, rest.find('|')), 64, "lmchip")};
}

std::string CompositeId(const RoomInfo& room) {
  const std::string table = "00" + std::to_string(room.tableid());
  return std::to_string(room.roomtype()) + std::to_string(room.type()) + std::to_string(room.rid()) +
         table.substr(table.size() - 2);
}

std::shared_ptr<RoomInfo> ReadRoom(const platform::ValueDict& object, const Game& game) {
  const auto member = [&object](std::string_view key) { return json::Member(object, key); };
  const auto strict = [&member](std::string_view key) { return json::StrictText(member(key), key); };
  const auto strictInt = [&member](std::string_view key, int bits) {
    return json::ParsedStrictText(member(key), bits, key);
  };
  auto room = std::make_shared<RoomInfo>();
  room->SET("roomid", TextOrNone(strict("roomid")));
  if (game.tableName == TableNameFrom::Renamed) {
    const std::string name = json::TextOf(member("tablename"));
    if (!name.empty()) room->set_tableName(Renamed(name));
  }
  if (game.setsTableId) room->set_tableid(1);
  room->set_onlineMaxNum(static_cast<std::int32_t>(strictInt("onlineMaxNum", 32)));
  room->set_maxBanker(static_cast<std::int32_t>(strictInt("maxBanker", 32)));
  room->set_type(static_cast<std::int32_t>(json::ParsedText(member("index"), 32, "index")));
  room->set_minbosscoin(strictInt("minbosscoin", 64));
  const Lmchip lmchip = ReadLmchip(object, &game == &kSlot);
  room->LessBet = lmchip.low;
  room->MaxBet = lmchip.high;
  if (game.tableName == TableNameFrom::Name) room->SET("tableName", TextOrNone(strict("name")));
  room->SET("baseChip", TextOrNone(strict("base")));
  room->set_betLeast(strictInt("betLeast", 64));
  room->set_minBringChip(strictInt("minBringChip", 64));
  room->set_maxBringChip(strictInt("maxBringChip", 64));
  room->SET("coinsListStr", TextOrNone(strict("chipset")));
  room->set_rid(static_cast<std::int32_t>(strictInt("rid", 32)));
  room->set_roomtype(static_cast<std::int32_t>(strictInt("roomtype", 32)));
  if (game.readsLimits) {
    room->in_limit = json::IntegerOf(member("in_limit"), 64, "in_limit");
    room->out_limit = json::IntegerOf(member("out_limit"), 64, "out_limit");
  }
  if (object.Has("prop_times")) {
    room->set_prop_times(static_cast<std::int32_t>(json::IntegerOf(member("prop_times"), 32, "prop_times")));
  }
  room->set_id(CompositeId(*room));
  if (game.blackjack) Debuger::Log(Value(room->tableName()));
  if (game.readsRoomChips) room->handleCoinsList();
  return room;
}

// The channel of a blackjack room, from the same object.
std::shared_ptr<ChannelInfo> ReadChannel(const platform::ValueDict& object, const RoomInfo& room) {
  const auto member = [&object](std::string_view key) { return json::Member(object, key); };
  const auto strict = [&member](std::string_view key) { return json::StrictText(member(key), key); };
  const auto strictInt = [&member](std::string_view key, int bits) {
    return json::ParsedStrictText(member(key), bits, key);
  };
  auto channel = std::make_shared<ChannelInfo>();
  channel->roomID = strict("roomid");
  channel->tableName = strict("tablename");
  channel->tabeID = 1;
  channel->onlineMaxNum = static_cast<std::int32_t>(strictInt("onlineMaxNum", 32));
  channel->maxBanker = static_cast<std::int32_t>(strictInt("maxBanker", 32));
  channel->name = strict("name");
  channel->index = static_cast<std::int32_t>(strictInt("index", 32));
  channel->roomBase = strict("base");
  channel->betLeast = strictInt("betLeast", 64);
  channel->infoid = static_cast<std::int32_t>(strictInt("infoid", 32));
  channel->minbosscoin = strictInt("minbosscoin", 64);
  channel->minBringChip = strictInt("minBringChip", 64);
  channel->maxBringChip = strictInt("maxBringChip", 64);
  channel->coinsListStr = strict("chipset");
  channel->rID = static_cast<std::int32_t>(strictInt("rid", 32));
  channel->lowBet = room.LessBet;
  channel->highBet = room.MaxBet;
  return channel;
}

// Each online chat user counts once in the blackjack room of its room id;
// then every blackjack room shows its count.
void CountOnlineUsers(HallInfo& hall, const platform::ValueList& rooms) {
  if (hall.onlineListSort->users.empty()) return;
  for (const auto& [uid, info] : hall.onlineListSort->users) {
    if (!info) continue;
    const RoomData::RoomPtr room = RoomData::FindRoomByID(std::to_string(model::ReadInt32(*info, "id", 0)));
    if (!room) continue;
    if (!room->onlineNumByChatUpdate) {
      room->onlineNumByChatUpdate = true;
      room->set_onlineNumStat(0);
    }
    room->set_onlineNumStat(room->onlineNumStat() + 1);
  }
  for (const Value& entry : rooms) {
    if (const auto room = entry.AsObject<RoomInfo>()) {
      room->onlineNumByChatUpdate = true;
      room->set_onlineNum(room->onlineNumStat());
    }
  }
}

void ReadRoomList(std::string_view text, const Game& game) {
  const std::shared_ptr<HallInfo> hall = HallInfo::instance();
  std::shared_ptr<platform::ValueList> rooms;
  if (game.emptiedBeforeDecoding) rooms = EmptyLists(*hall, game);
  const std::optional<Value> decoded = json::Decode(text);
  if (!decoded) throw json::JsonValueError(std::string(game.operation) + ": the room list is not JSON");
  if (!game.emptiedBeforeDecoding) rooms = EmptyLists(*hall, game);
  const std::shared_ptr<platform::ValueList> objects = decoded->AsList();
  if (!objects) {
    if (game.quietWhenNotArray) return;
    throw json::JsonValueError(std::string(game.operation) + ": the room list is not a JSON array");
  }
  for (std::size_t i = 0; i < objects->size(); ++i) {
    try {
      const std::shared_ptr<platform::ValueDict> object = (*objects)[i].AsDict();
      if (!object) throw json::JsonValueError("the room is not a JSON object");
      const std::shared_ptr<RoomInfo> room = ReadRoom(*object, game);
      std::shared_ptr<ChannelInfo> channel;
      if (game.blackjack) {
        channel = ReadChannel(*object, *room);
        if (!channel->roomID) throw json::JsonValueError("\"roomid\" is missing");
      }
      rooms->push_back(Value(room));
      if (!game.blackjack) continue;
      RoomData::roomlistsort.emplace(*channel->roomID, room);
      RoomData::roomlistsort2.emplace(room->id(), room);
      Debuger::Log(Value("Channel:" + *channel->roomID));
      RoomData::channelsInfo.push_back(std::move(channel));
    } catch (const std::exception& error) {
      throw json::JsonValueError(std::string(game.operation) + ": room " + std::to_string(i) + ": " + error.what());
    }
  }
  if (game.blackjack) CountOnlineUsers(*hall, *rooms);
}

}  // namespace

void RoomData::analyzeChannelInfo(std::string_view json) { ReadRoomList(json, kBlackjack); }

void RoomData::analyzeBaccChannelInfo(std::string_view json) { ReadRoomList(json, kBaccarat); }

void RoomData::analyzeRouChannelInfo(std::string_view json) { ReadRoomList(json, kRoulette); }

void RoomData::analyzeSlotChannelInfo(std::string_view json) { ReadRoomList(json, kSlot); }
