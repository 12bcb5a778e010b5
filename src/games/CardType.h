#pragma once

#include <cstdint>

// The class of a poker hand, as the classifier answers it and the scripts
// compare it. CT_INVALID answers a card count the classifier does not take.
enum class CardType : std::int32_t {
  CT_INVALID = 0,
  CT_HIGHCARD = 1,
  CT_ONEPAIR = 2,
  CT_TWOPAIRS = 3,
  CT_THREEOFKIND = 4,
  CT_STRAIGHT = 5,
  CT_FLUSH = 6,
  CT_FULLHOUSE = 7,
  CT_FOUROFAKIND = 8,
  CT_STRAIGHTFLUSH = 9,
  CT_ROYALFLUSH = 10,
};
