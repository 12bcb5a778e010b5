// The poker hand classifier over one million random 7-card sets: in C++
// (PokerManager.classifyPokers on a list of cards) and from a script
// (PokerUtil.classifyPokers on a table of codes it builds), each reporting
// hands per second, and the script form against the C++ form. The floor of
// the C++ form is building the list of seven cards it classifies.

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>

#include "BenchRatio.h"
#include "ScriptLoop.h"
#include "games/GamesClasses.h"
#include "games/PokerManager.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"

namespace {

constexpr std::size_t kSets = 1'000'000;
constexpr std::size_t kCards = 7;

// Card codes by deck index: suit digits 1 to 4, ranks ace ("1") to king.
std::array<std::string, 52> Codes() {
  std::array<std::string, 52> codes;
  const std::string ranks = "123456789TJQK";
  for (std::size_t i = 0; i < 52; ++i) codes[i] = std::string{static_cast<char>('1' + i / 13), ranks[i % 13]};
  return codes;
}

// Seven distinct deck indices a set, one byte each.
const std::string& Pool() {
  static const std::string pool = [] {
    std::mt19937 random(20261228);
    std::array<std::uint8_t, 52> deck;
    std::iota(deck.begin(), deck.end(), std::uint8_t{0});
    std::string bytes;
    bytes.reserve(kSets * kCards);
    for (std::size_t s = 0; s < kSets; ++s) {
      for (std::size_t k = 0; k < kCards; ++k) {
        std::uniform_int_distribution<std::size_t> pick(k, deck.size() - 1);
        std::swap(deck[k], deck[pick(random)]);
        bytes.push_back(static_cast<char>(deck[k]));
      }
    }
    return bytes;
  }();
  return pool;
}

const std::array<Pokercard, 52>& Deck() {
  static const std::array<Pokercard, 52> deck = [] {
    std::array<Pokercard, 52> cards;
    const auto codes = Codes();
    for (std::size_t i = 0; i < 52; ++i) cards[i] = PokerManager::convertPoker(codes[i]);
    return cards;
  }();
  return deck;
}

// Each iteration takes as many sets as a script loop does, so the two forms
// compare per set.
template <bool kClassify>
void CppSets(benchmark::State& state) {
  const std::string& pool = Pool();
  const auto& deck = Deck();
  PokerManager::Cards hand;
  std::size_t next = 0;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int n = 0; n < bench::kCallsPerLoop; ++n) {
      const char* set = pool.data() + next * kCards;
      hand.clear();
      for (std::size_t k = 0; k < kCards; ++k) hand.push_back(deck[static_cast<std::uint8_t>(set[k])]);
      if constexpr (kClassify) {
        sum += static_cast<std::int64_t>(PokerManager::classifyPokers(hand).Rtype);
      } else {
        sum += hand.back().Num;
      }
      next = next + 1 == kSets ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * bench::kCallsPerLoop);
}

void BM_ClassifyCpp(benchmark::State& state) { CppSets<true>(state); }
BENCHMARK(BM_ClassifyCpp);

void BM_BuildSetOnly(benchmark::State& state) { CppSets<false>(state); }
BENCHMARK(BM_BuildSetOnly);

constexpr const char* kScript = R"(
  local classify, byte = PokerUtil.classifyPokers, string.byte
  local codes, pool, sets, next = CODES, POOL, #POOL // 7, 0
  function ClassifyLoop(n)
    local sum = 0
    for _ = 1, n do
      local k = next * 7 + 1
      local a, b, c, d, e, f, g = byte(pool, k, k + 6)
      local info = classify({codes[a + 1], codes[b + 1], codes[c + 1], codes[d + 1], codes[e + 1], codes[f + 1],
                             codes[g + 1]})
      sum = sum + info.Rtype
      next = next + 1
      if next == sets then next = 0 end
    end
    return sum
  end)";

struct Script {
  Script() : state(Registry()) {
    for (const char* name : {"CardType", "PokerUtil", "PokerInfo", "PokersInfo"}) state.BindClass(name);
    platform::ValueList codes;
    for (const std::string& code : Codes()) codes.emplace_back(code);
    state.SetGlobal("CODES", platform::Value(std::move(codes)));
    state.SetGlobal("POOL", platform::Value(Pool()));
    state.DoString(kScript);
  }
  static const platform::ClassRegistry& Registry() {
    static const platform::ClassRegistry registry = [] {
      platform::ClassRegistry r;
      RegisterGamesClasses(r);
      return r;
    }();
    return registry;
  }
  platform::LuaState state;
};

void BM_ClassifyLua(benchmark::State& state) {
  static Script script;
  bench::RunScriptLoop(state, script.state.handle(), "ClassifyLoop");
}
BENCHMARK(BM_ClassifyLua);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_ClassifyCpp", "BM_BuildSetOnly"}, {"BM_ClassifyLua", "BM_ClassifyCpp"}});
}
