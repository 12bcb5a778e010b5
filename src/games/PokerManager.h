#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/CardType.h"
#include "platform/engine/Component.h"

// One card as the classifier reads it from its code: the suit digit, the
// rank (ace 14, an unknown rank character 0) and the code's name.
struct Pokercard {
  std::int32_t Type = 0;
  std::int32_t Num = 0;
  std::string Sname;  // "gt_" + the whole code
};

// A classification: the hand's class and copies of the cards that make it
// (none for CT_INVALID).
struct AllPokerInfo {
  CardType Rtype = CardType::CT_INVALID;
  std::optional<std::vector<Pokercard>> Rcardlist;
};

// The poker hand classifier. It holds no state: every operation is static
// and makes its own lists. The finders run in a fixed order over one shared
// list and each sorts it in place, so which of several equal-rank cards a
// result holds follows from that order; the table scripts depend on it.
class PokerManager : public platform::GameBehaviour {
  PLATFORM_CLASS("PokerManager")

 public:
  using Cards = std::vector<Pokercard>;

  // Reads a card code: the first character is the suit digit, the second
  // the rank; further characters only reach the name. Throws
  // std::invalid_argument for a code shorter than two characters or one
  // whose first character is not a decimal digit.
  static Pokercard convertPoker(std::string_view code);
  // Classifies two to seven cards; any other count is CT_INVALID. Leaves
  // the list in rank order.
  static AllPokerInfo classifyPokers(Cards& list);

  // Each finder gives the cards of its class, or an empty list; all but
  // getStraightFlush sort the list they are given.
  static Cards getHighPoker(Cards& list);
  static Cards getOnePair(Cards& list);
  static Cards getTwoPairs(Cards& list);
  static Cards getThreeofKind(Cards& list);
  static Cards getFourofKind(Cards& list);
  static Cards getStraight(Cards& list);
  static Cards getFlush(Cards& list);
  static Cards getFullhouse(Cards& list);
  static Cards getStraightFlush(const Cards& list);
  // The cards of one suit, in the list's order.
  static Cards getPokersByType(const Cards& list, std::int32_t type);

  // Rank descending: -1 when x ranks higher, 1 when lower, 0 when equal.
  static int CardValueComparer(const Pokercard& x, const Pokercard& y);
  // Suit ascending: 1 when x's suit digit is higher, -1 when lower, 0 when equal.
  static int CardTypeComparer(const Pokercard& x, const Pokercard& y);
};
