#pragma once

#include <memory>

#include "games/PokerInfo.h"
#include "platform/engine/Component.h"
#include "platform/runtime/Value.h"

// The scripts' door to the poker hand classifier. It holds no state.
class PokerUtil : public platform::GameBehaviour {
  PLATFORM_CLASS("PokerUtil")

 public:
  // Classifies the card codes of a script table, taken in the table's own
  // order; numbers are read in their text form ("11"). No table (nil) gives
  // CT_INVALID without a card table. Throws platform::ScriptError, naming
  // the card, for a code that cannot be read, and for a value that is not
  // a card code at all (a flag, a table).
  static std::shared_ptr<PokersInfo> classifyPokers(const platform::Value& table);
};
