#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/HostObject.h"

// The channel of one blackjack room, filled from the same room object as the
// room record (RoomData.analyzeChannelInfo); plain fields. Bet limits and chip
// amounts are 64-bit. -1 and nil mean not filled.
class ChannelInfo : public platform::HostObject {
  PLATFORM_CLASS("ChannelInfo")

 public:
  // Appends to coinsList and coinsIndexList from coinsListStr: each
  // "|"-separated part parsed as a 64-bit integer, with its index in
  // RoomData.coinsList (or -1). Neither list is emptied first. The text is
  // read whole before either list changes; a missing text or a part that is
  // no integer fails.
  void handleCoinsList();

  std::int64_t betLeast = -1;
  std::vector<std::int32_t> coinsIndexList;
  std::vector<std::int64_t> coinsList;
  std::optional<std::string> coinsListStr;
  std::int32_t index = -1;
  std::int32_t infoid = -1;
  std::int32_t maxBanker = -1;
  std::int64_t maxBringChip = -1;
  std::int64_t minBringChip = -1;
  std::int64_t minbosscoin = 0;
  std::optional<std::string> name;
  std::int32_t onlineMaxNum = -1;
  std::int32_t rID = -1;
  std::optional<std::string> roomBase;
  std::optional<std::string> roomID;
  std::int32_t tabeID = -1;
  // The room object's "tablename" as the server sent it.
  std::optional<std::string> tableName;
  // The two parts of the room object's "lmchip".
  std::int64_t lowBet = 0;
  std::int64_t highBet = 0;
};
