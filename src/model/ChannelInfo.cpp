#include "model/ChannelInfo.h"

#include <string_view>

#include "model/JsonValues.h"
#include "model/RoomData.h"

void ChannelInfo::handleCoinsList() {
  if (!coinsListStr) throw model::json::JsonValueError("ChannelInfo.handleCoinsList: coinsListStr is missing");
  std::vector<std::int64_t> chips;
  std::vector<std::int32_t> indexes;
  std::string_view rest = *coinsListStr;
  while (true) {
    const std::size_t bar = rest.find('|');
    const std::int64_t chip = model::json::ParseInteger(rest.substr(0, bar), 64, "coinsListStr");
    chips.push_back(chip);
    indexes.push_back(RoomData::getCoinIndex(chip));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  coinsList.insert(coinsList.end(), chips.begin(), chips.end());
  coinsIndexList.insert(coinsIndexList.end(), indexes.begin(), indexes.end());
}
