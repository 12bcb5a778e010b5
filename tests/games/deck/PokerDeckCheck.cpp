// Classifies every 5-card hand of a 52-card deck (suit digits 1 to 4), or
// with the argument 7 every 7-card set, and compares the count of each
// class, and the size of each result, with the known totals. Prints the
// counts and the time taken; exits 1 on a mismatch.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "games/PokerManager.h"

namespace {

struct Expected {
  CardType type;
  const char* name;
  std::int64_t fiveCards, sevenCards;
  std::size_t cards;  // in each result; 0: all the cards given
};

// Straight flushes (40 of five cards, 41,584 of seven) are counted apart
// from the royal ones, which have a class of their own.
constexpr std::array<Expected, 10> kTotals{{
    {CardType::CT_ROYALFLUSH, "royal flush", 4, 4'324, 5},
    {CardType::CT_STRAIGHTFLUSH, "straight flush", 36, 37'260, 5},
    {CardType::CT_FOUROFAKIND, "four of a kind", 624, 224'848, 4},
    {CardType::CT_FULLHOUSE, "full house", 3'744, 3'473'184, 5},
    {CardType::CT_FLUSH, "flush", 5'108, 4'047'644, 5},
    {CardType::CT_STRAIGHT, "straight", 10'200, 6'180'020, 5},
    {CardType::CT_THREEOFKIND, "three of a kind", 54'912, 6'461'620, 3},
    {CardType::CT_TWOPAIRS, "two pairs", 123'552, 31'433'400, 4},
    {CardType::CT_ONEPAIR, "one pair", 1'098'240, 58'627'800, 2},
    {CardType::CT_HIGHCARD, "high card", 1'302'540, 23'294'460, 0},
}};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t size = argc > 1 && std::strcmp(argv[1], "7") == 0 ? 7 : 5;
  std::array<Pokercard, 52> deck;
  const std::string ranks = "123456789TJQK";
  std::size_t n = 0;
  for (char suit = '1'; suit <= '4'; ++suit) {
    for (char rank : ranks) deck[n++] = PokerManager::convertPoker(std::string{suit, rank});
  }

  std::array<std::int64_t, 11> counts{};
  std::int64_t wrongSize = 0, total = 0;
  const auto start = std::chrono::steady_clock::now();
  // Every combination of `size` deck positions, in lexicographic order.
  std::array<std::size_t, 7> pick{0, 1, 2, 3, 4, 5, 6};
  PokerManager::Cards hand;
  for (;;) {
    hand.clear();
    for (std::size_t k = 0; k < size; ++k) hand.push_back(deck[pick[k]]);
    const AllPokerInfo info = PokerManager::classifyPokers(hand);
    ++counts[static_cast<std::size_t>(info.Rtype)];
    ++total;
    for (const Expected& expected : kTotals) {
      const std::size_t cards = expected.cards == 0 ? size : expected.cards;
      if (expected.type == info.Rtype && (!info.Rcardlist || info.Rcardlist->size() != cards)) ++wrongSize;
    }
    std::size_t k = size;
    while (k > 0 && pick[k - 1] == 52 - size + k - 1) --k;
    if (k == 0) break;
    ++pick[k - 1];
    for (std::size_t j = k; j < size; ++j) pick[j] = pick[j - 1] + 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const std::int64_t hands = size == 5 ? 2'598'960 : 133'784'560;
  bool ok = total == hands && counts[0] == 0 && wrongSize == 0;
  std::printf("%zu-card hands:\n", size);
  for (const Expected& expected : kTotals) {
    const std::int64_t known = size == 5 ? expected.fiveCards : expected.sevenCards;
    const std::int64_t found = counts[static_cast<std::size_t>(expected.type)];
    std::printf("%-16s %10lld (known %10lld)%s\n", expected.name, static_cast<long long>(found),
                static_cast<long long>(known), found == known ? "" : "  MISMATCH");
    ok = ok && found == known;
  }
  std::printf("%lld hands in %.2f s (%.0f hands/s); invalid %lld, results of the wrong size %lld\n",
              static_cast<long long>(total), seconds, static_cast<double>(total) / seconds,
              static_cast<long long>(counts[0]), static_cast<long long>(wrongSize));
  std::puts(ok ? "poker deck check: every class matches" : "poker deck check: FAILED");
  return ok ? 0 : 1;
}
