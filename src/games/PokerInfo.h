#pragma once

#include <cstdint>
#include <string>

#include "games/CardType.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// One card of a classification as the scripts read it: the suit digit, the
// rank and the code the script passed. Every field is the scripts' to read
// and write.
class PokerInfo : public platform::HostObject {
  PLATFORM_CLASS("PokerInfo")

 public:
  std::int32_t Type = 0;
  std::int32_t Num = 0;
  std::string Sname;
};

// A classification as the scripts read it: the hand's class and the table
// of its cards (PokerInfo at keys 1, 2, ...), or no table when no table of
// codes was given.
class PokersInfo : public platform::HostObject {
  PLATFORM_CLASS("PokersInfo")

 public:
  CardType Rtype = CardType::CT_INVALID;
  platform::Value Rcardlist;
};
