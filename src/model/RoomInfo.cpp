#include "model/RoomInfo.h"

#include "model/JsonValues.h"

namespace Vorno::Game {

std::string RoomInfo::ToString() const {
  const auto number = [](std::int64_t value) { return std::to_string(value); };
  const platform::Value chips = coinsList();
  return "[RoomInfo: id=" + id() + ", roomtype=" + number(roomtype()) + ", rid=" + number(rid()) +
         ", minbosscoin=" + number(minbosscoin()) + ", baseChip=" + baseChip() + ", roomid=" + roomid() +
         ", tableid=" + number(tableid()) + ", tableName=" + tableName() + ", betLeast=" + number(betLeast()) +
         ", onlineNumStat=" + number(onlineNumStat()) + ", onlineNum=" + number(onlineNum()) +
         ", onlineMaxNum=" + number(onlineMaxNum()) + ", minBringChip=" + number(minBringChip()) +
         ", coinsListStr=" + coinsListStr() + ", coinsList=" + (chips.IsNull() ? "" : "List<Int64>") +
         ", maxBringChip=" + number(maxBringChip()) + ", maxBanker=" + number(maxBanker()) +
         ", type=" + number(type()) + ",roomidx=" + number(roomidx()) + ",gameid=P" + number(gameid()) + "]";
}

void RoomInfo::handleCoinsList() {
  // The values go into the list made here, even if a change listener swaps it.
  const platform::Value fresh{platform::ValueList()};
  set_coinsList(fresh);
  const platform::Value text = model::ReadText(*this, "coinsListStr", platform::Value(""));
  if (text.IsNull()) throw model::json::JsonValueError("RoomInfo.handleCoinsList: coinsListStr is missing");
  const std::shared_ptr<platform::ValueList> list = fresh.AsList();
  std::string_view rest = text.AsText();
  while (true) {
    const std::size_t bar = rest.find('|');
    list->push_back(platform::Value(model::json::ParseInteger(rest.substr(0, bar), 64, "coinsListStr")));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
}

}  // namespace Vorno::Game
