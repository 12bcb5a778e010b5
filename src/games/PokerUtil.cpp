/*
 * Turns a script's table of card codes into the classifier's cards and hands the outcome back as
 * objects a script can read. classifyPokers has ReadCards walk the table and ReadCard check and
 * parse each entry, then passes the list to PokerManager and copies the hand into PokerInfo
 * records. A bad entry ends the whole call with a ScriptError, so a partial hand is never
 * classified.
 */
#include "games/PokerUtil.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "games/PokerManager.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/HeldTable.h"

namespace {

using platform::Value;

Pokercard ReadCard(const Value& value, std::size_t position) {
  const std::string where = "card " + std::to_string(position);
  // A number stands for its text form, as the scripts would write it.
  if (!value.IsText() && !value.IsNumber()) {
    throw platform::ScriptError(where + " is a " + std::string(Value::TypeName(value.type())) + ", not a card code");
  }
  // The parser knows nothing of the table, so its error is caught here to put the card's position
  // in front.
  try {
    return PokerManager::convertPoker(value.IsText() ? value.AsText() : value.ToString());
  } catch (const std::invalid_argument& error) {
    throw platform::ScriptError(where + ": " + error.what());
  }
}

PokerManager::Cards ReadCards(const Value& table) {
  const Value copy = platform::HostForm(table);
  PokerManager::Cards cards;
  if (const auto list = copy.AsList()) {
    cards.reserve(list->size());
    for (const Value& value : *list) cards.push_back(ReadCard(value, cards.size() + 1));
  } else if (const auto dict = copy.AsDict()) {
    cards.reserve(dict->Size());
    // Keys are dropped; positions count the values as they are walked, from 1.
    for (const auto& [key, value] : *dict) cards.push_back(ReadCard(value, cards.size() + 1));
  } else {
    throw platform::ScriptError("a table of card codes is needed, not a " + std::string(Value::TypeName(copy.type())));
  }
  return cards;
}

}  // namespace

std::shared_ptr<PokersInfo> PokerUtil::classifyPokers(const Value& table) {
  auto result = std::make_shared<PokersInfo>();
  if (table.IsNull()) return result;
  PokerManager::Cards cards = ReadCards(table);
  AllPokerInfo found = PokerManager::classifyPokers(cards);
  result->Rtype = found.Rtype;
  platform::ValueList infos;
  // Without a card list infos stays empty, so the script gets an empty list here and not nil.
  if (found.Rcardlist) {
    infos.reserve(found.Rcardlist->size());
    for (Pokercard& card : *found.Rcardlist) {
      auto info = std::make_shared<PokerInfo>();
      info->Type = card.Type;
      info->Num = card.Num;
      info->Sname = card.Sname.substr(3);  // the code as the script gave it, without "gt_"
      infos.emplace_back(std::move(info));
    }
  }
  result->Rcardlist = Value(std::move(infos));
  return result;
}
