#include "games/PokerManager.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Debuger.h"

namespace {

using Cards = PokerManager::Cards;

std::int32_t RankOf(char c) {
  switch (c) {
    case '1': return 14;
    case 'T': return 10;
    case 'J': return 11;
    case 'Q': return 12;
    case 'K': return 13;
    default: return c >= '2' && c <= '9' ? c - '0' : 0;
  }
}

// A card moves back only past cards the comparer puts after it, so the sorts
// are stable, and give what passes of neighbour swaps would: cards of equal
// rank (or suit) keep the order an earlier finder left them in.
template <int (*Compare)(const Pokercard&, const Pokercard&)>
void StableSort(Cards& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (Compare(list[i - 1], list[i]) <= 0) continue;
    Pokercard moving = std::move(list[i]);
    std::size_t j = i;
    for (; j > 0 && Compare(list[j - 1], moving) > 0; --j) list[j] = std::move(list[j - 1]);
    list[j] = std::move(moving);
  }
}

void RankSort(Cards& list) { StableSort<&PokerManager::CardValueComparer>(list); }
void SuitSort(Cards& list) { StableSort<&PokerManager::CardTypeComparer>(list); }

Cards Slice(const Cards& list, std::size_t from, std::size_t count) {
  return Cards(list.begin() + static_cast<std::ptrdiff_t>(from),
               list.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The first run of `width` cards of one rank, highest rank first.
Cards SameRank(Cards& list, std::size_t width) {
  RankSort(list);
  for (std::size_t p = 0; p + width <= list.size(); ++p) {
    if (list[p].Num == list[p + width - 1].Num) return Slice(list, p, width);
  }
  return {};
}

void Note(std::string_view line) {
  if (Debuger::isOpenDebug.load(std::memory_order_relaxed)) Debuger::Log(platform::Value(line));
}

// Each class with the finder result that makes it, in the order they are chosen.
struct Candidate {
  CardType type;
  Cards cards;
  std::string_view line;  // the log line naming it (five to seven cards)
};

AllPokerInfo Choose(std::initializer_list<Candidate*> candidates, bool logged) {
  for (Candidate* candidate : candidates) {
    if (candidate->cards.empty()) continue;
    if (logged) Note(candidate->line);
    return {candidate->type, std::move(candidate->cards)};
  }
  return {};
}

AllPokerInfo Wrong(const Cards& list) {
  if (Debuger::isOpenDebug.load(std::memory_order_relaxed)) {
    for (const Pokercard& card : list) {
      Debuger::LogError(platform::Value(card.Sname + ",t:" + std::to_string(card.Type) + ",n:" + std::to_string(card.Num)));
    }
    Debuger::LogError(platform::Value("Poker is wrong "));
  }
  return {};
}

}  // namespace

Pokercard PokerManager::convertPoker(std::string_view code) {
  if (code.size() < 2) {
    throw std::invalid_argument("the card code \"" + std::string(code) + "\" is too short: a suit digit and a rank are needed");
  }
  if (code[0] < '0' || code[0] > '9') {
    throw std::invalid_argument("the card code \"" + std::string(code) + "\" does not start with a suit digit");
  }
  Pokercard card;
  card.Type = code[0] - '0';
  card.Num = RankOf(code[1]);
  card.Sname.reserve(3 + code.size());
  card.Sname.append("gt_").append(code);
  return card;
}

int PokerManager::CardValueComparer(const Pokercard& x, const Pokercard& y) {
  return x.Num > y.Num ? -1 : x.Num < y.Num ? 1 : 0;
}

int PokerManager::CardTypeComparer(const Pokercard& x, const Pokercard& y) {
  return x.Type > y.Type ? 1 : x.Type < y.Type ? -1 : 0;
}

Cards PokerManager::getHighPoker(Cards& list) {
  RankSort(list);
  return list;
}

Cards PokerManager::getOnePair(Cards& list) { return SameRank(list, 2); }

Cards PokerManager::getThreeofKind(Cards& list) { return SameRank(list, 3); }

Cards PokerManager::getFourofKind(Cards& list) { return SameRank(list, 4); }

Cards PokerManager::getTwoPairs(Cards& list) {
  RankSort(list);
  Cards taken;
  for (std::size_t i = 0; i + 1 < list.size() && taken.size() < 4;) {
    if (list[i].Num == list[i + 1].Num) {
      taken.push_back(list[i]);
      taken.push_back(list[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
  if (taken.size() < 4) taken.clear();
  return taken;
}

Cards PokerManager::getFullhouse(Cards& list) {
  RankSort(list);
  for (std::size_t p = 0; p + 2 < list.size(); ++p) {
    if (list[p].Num != list[p + 2].Num) continue;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      if (list[i].Num == list[i + 1].Num && list[i].Num != list[p].Num) {
        return {list[p], list[p + 1], list[p + 2], list[i], list[i + 1]};
      }
    }
  }
  return {};
}

Cards PokerManager::getFlush(Cards& list) {
  SuitSort(list);
  for (std::size_t i = 0; i + 4 < list.size(); ++i) {
    if (list[i].Type == list[i + 4].Type) return Slice(list, i, 5);
  }
  return {};
}

Cards PokerManager::getStraight(Cards& list) {
  RankSort(list);
  if (list.size() < 5) return {};
  // One card of each rank, the first met.
  Cards kept;
  kept.reserve(list.size());
  for (const Pokercard& card : list) {
    if (kept.empty() || kept.back().Num != card.Num) kept.push_back(card);
  }
  std::size_t run = 1;
  for (std::size_t i = 1; i < kept.size(); ++i) {
    run = kept[i - 1].Num - kept[i].Num == 1 ? run + 1 : 1;
    if (run == 5) return Slice(kept, i - 4, 5);
  }
  // The ace also plays low, under the 2: the result reads A, 2, 3, 4, 5.
  if (list.front().Num != 14) return {};
  Cards wheel{list.front()};
  for (std::int32_t rank = 2; rank <= 5; ++rank) {
    const Pokercard* found = nullptr;
    for (const Pokercard& card : list) {
      if (card.Num == rank) {
        found = &card;
        break;
      }
    }
    if (found == nullptr) return {};
    wheel.push_back(*found);
  }
  return wheel;
}

Cards PokerManager::getPokersByType(const Cards& list, std::int32_t type) {
  Cards suited;
  for (const Pokercard& card : list) {
    if (card.Type == type) suited.push_back(card);
  }
  return suited;
}

Cards PokerManager::getStraightFlush(const Cards& list) {
  // Only suit digits 0 to 4 are looked at; a later suit's straight replaces an earlier one.
  std::array<std::size_t, 5> counts{};
  for (const Pokercard& card : list) {
    if (card.Type >= 0 && card.Type <= 4) ++counts[static_cast<std::size_t>(card.Type)];
  }
  Cards found;
  for (std::int32_t suit = 0; suit <= 4; ++suit) {
    if (counts[static_cast<std::size_t>(suit)] < 5) continue;
    Cards suited = getPokersByType(list, suit);
    RankSort(suited);
    if (Cards straight = getStraight(suited); !straight.empty()) found = std::move(straight);
  }
  return found;
}

AllPokerInfo PokerManager::classifyPokers(Cards& list) {
  using T = CardType;
  switch (list.size()) {
    case 2: {
      Candidate pair{T::CT_ONEPAIR, getOnePair(list), {}};
      Candidate high{T::CT_HIGHCARD, getHighPoker(list), {}};
      return Choose({&pair, &high}, false);
    }
    case 3: {
      Candidate three{T::CT_THREEOFKIND, getThreeofKind(list), {}};
      Candidate pair{T::CT_ONEPAIR, getOnePair(list), {}};
      Candidate high{T::CT_HIGHCARD, getHighPoker(list), {}};
      return Choose({&three, &pair, &high}, false);
    }
    case 4: {
      Candidate four{T::CT_FOUROFAKIND, getFourofKind(list), {}};
      Candidate two{T::CT_TWOPAIRS, getTwoPairs(list), {}};
      Candidate three{T::CT_THREEOFKIND, getThreeofKind(list), {}};
      Candidate pair{T::CT_ONEPAIR, getOnePair(list), {}};
      Candidate high{T::CT_HIGHCARD, getHighPoker(list), {}};
      return Choose({&four, &three, &two, &pair, &high}, false);
    }
    case 5:
    case 6:
    case 7: {
      Candidate straightFlush{T::CT_STRAIGHTFLUSH, getStraightFlush(list), "STRAIGHTFLUSH"};
      Candidate four{T::CT_FOUROFAKIND, getFourofKind(list), "CT_FOUROFAKIND"};
      Candidate fullHouse{T::CT_FULLHOUSE, getFullhouse(list), "CT_FULLHOUSE"};
      Candidate flush{T::CT_FLUSH, getFlush(list), "CT_FLUSH"};
      Candidate straight{T::CT_STRAIGHT, getStraight(list), "CT_STRAIGHT"};
      Candidate three{T::CT_THREEOFKIND, getThreeofKind(list), "CT_THREEOFKIND"};
      Candidate two{T::CT_TWOPAIRS, getTwoPairs(list), "CT_TWOPAIRS"};
      Candidate pair{T::CT_ONEPAIR, getOnePair(list), "CT_ONEPAIR"};
      Candidate high{T::CT_HIGHCARD, getHighPoker(list), "CT_HIGHCARD"};
      // An ace-high straight flush ends with its 10; one from the ace to the 5 ends with the 5.
      if (!straightFlush.cards.empty() && straightFlush.cards[4].Num == 10) straightFlush.type = T::CT_ROYALFLUSH;
      return Choose({&straightFlush, &four, &fullHouse, &flush, &straight, &three, &two, &pair, &high}, true);
    }
    default:
      return Wrong(list);
  }
}
