// Classifies every 5-card hand of a 52-card deck (suit digits 1 to 4) and
// compares the count of each class, and the size of each result, with the
// known totals. Prints the counts and the time taken; exits 1 on a mismatch.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "games/PokerManager.h"

namespace {

struct Expected {
  CardType type;
  const char* name;
  std::int64_t hands;
  std::size_t cards;  // in each result
};

// Straight flushes are 40 with the 4 royal ones, which have a class of their own.
constexpr std::array<Expected, 10> kTotals{{
    {CardType::CT_ROYALFLUSH, "royal flush", 4, 5},
    {CardType::CT_STRAIGHTFLUSH, "straight flush", 36, 5},
    {CardType::CT_FOUROFAKIND, "four of a kind", 624, 4},
    {CardType::CT_FULLHOUSE, "full house", 3'744, 5},
    {CardType::CT_FLUSH, "flush", 5'108, 5},
    {CardType::CT_STRAIGHT, "straight", 10'200, 5},
    {CardType::CT_THREEOFKIND, "three of a kind", 54'912, 3},
    {CardType::CT_TWOPAIRS, "two pairs", 123'552, 4},
    {CardType::CT_ONEPAIR, "one pair", 1'098'240, 2},
    {CardType::CT_HIGHCARD, "high card", 1'302'540, 5},
}};

}  // namespace

int main() {
  std::array<Pokercard, 52> deck;
  const std::string ranks = "123456789TJQK";
  std::size_t n = 0;
  for (char suit = '1'; suit <= '4'; ++suit) {
    for (char rank : ranks) deck[n++] = PokerManager::convertPoker(std::string{suit, rank});
  }

  std::array<std::int64_t, 11> counts{};
  std::int64_t wrongSize = 0, total = 0;
  const auto start = std::chrono::steady_clock::now();
  PokerManager::Cards hand(5);
  for (std::size_t a = 0; a < 52; ++a) {
    for (std::size_t b = a + 1; b < 52; ++b) {
      for (std::size_t c = b + 1; c < 52; ++c) {
        for (std::size_t d = c + 1; d < 52; ++d) {
          for (std::size_t e = d + 1; e < 52; ++e) {
            hand.assign({deck[a], deck[b], deck[c], deck[d], deck[e]});
            const AllPokerInfo info = PokerManager::classifyPokers(hand);
            const auto type = static_cast<std::size_t>(info.Rtype);
            ++counts[type];
            ++total;
            for (const Expected& expected : kTotals) {
              if (expected.type == info.Rtype && (!info.Rcardlist || info.Rcardlist->size() != expected.cards)) {
                ++wrongSize;
              }
            }
          }
        }
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  bool ok = total == 2'598'960 && counts[0] == 0 && wrongSize == 0;
  for (const Expected& expected : kTotals) {
    const std::int64_t found = counts[static_cast<std::size_t>(expected.type)];
    std::printf("%-16s %9lld (known %9lld)%s\n", expected.name, static_cast<long long>(found),
                static_cast<long long>(expected.hands), found == expected.hands ? "" : "  MISMATCH");
    ok = ok && found == expected.hands;
  }
  std::printf("%lld hands in %.2f s (%.0f hands/s); invalid %lld, results of the wrong size %lld\n",
              static_cast<long long>(total), seconds, static_cast<double>(total) / seconds,
              static_cast<long long>(counts[0]), static_cast<long long>(wrongSize));
  std::puts(ok ? "poker deck check: every class matches" : "poker deck check: FAILED");
  return ok ? 0 : 1;
}
