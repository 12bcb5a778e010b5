// Building dictionaries of n text keys, the three ways the host does it, at
// n = 1,000, 10,000 and 100,000, each beside its floor. The "s/item"
// counter is the cost per key, so growth beyond linear shows as a cost per
// item that rises with n.
//   - host code setting n keys (ValueDict::Set), beside an unordered_map;
//   - a script table of n keys copied to a host dictionary (what a
//     dictionary parameter costs), beside walking the table with lua_next;
//   - a JSON object of n names decoded, beside the JSON library's check of
//     the same text.

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueJson.h"

namespace {

constexpr long kSizes[] = {1'000, 10'000, 100'000};

std::vector<std::string> Keys(std::size_t n) {
  std::vector<std::string> keys;
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
  return keys;
}

void PerItem(benchmark::State& state) {
  state.counters["s/item"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ValueDictSet(benchmark::State& state) {
  const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    platform::ValueDict dict;
    for (const std::string& key : keys) dict.Set(key, platform::Value(1));
    benchmark::DoNotOptimize(dict.Size());
  }
  PerItem(state);
}

void BM_UnorderedMapInsert(benchmark::State& state) {
  const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<std::string, platform::Value> map;
    for (const std::string& key : keys) map.insert_or_assign(key, platform::Value(1));
    benchmark::DoNotOptimize(map.size());
  }
  PerItem(state);
}

// One state with the script table `big` of n text keys.
struct Script {
  explicit Script(long n) {
    state.DoString("big = {} for i = 0, " + std::to_string(n - 1) + " do big['key' .. i] = i end");
    table = state.GetGlobal("big").AsObject<platform::LuaTable>();
  }
  platform::LuaState state;
  std::shared_ptr<platform::LuaTable> table;
};

void BM_ScriptTableToDict(benchmark::State& state) {
  Script script(state.range(0));
  for (auto _ : state) {
    const platform::Value copy = script.table->Copy();
    benchmark::DoNotOptimize(copy.AsDict()->Size());
  }
  PerItem(state);
}

void BM_ScriptTableWalk(benchmark::State& state) {
  Script script(state.range(0));
  lua_State* L = script.state.handle();
  for (auto _ : state) {
    lua_getglobal(L, "big");
    long count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      ++count;
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    benchmark::DoNotOptimize(count);
  }
  PerItem(state);
}

std::string JsonObject(std::size_t n) {
  std::string text = "{";
  for (std::size_t i = 0; i < n; ++i) text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

void BM_JsonObjectToDict(benchmark::State& state) {
  const std::string text = JsonObject(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto value = platform::FromJson(text);
    benchmark::DoNotOptimize(value->AsDict()->Size());
  }
  PerItem(state);
}

void BM_JsonAccept(benchmark::State& state) {
  const std::string text = JsonObject(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(text));
  PerItem(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ValueDictSet)->Apply(Sizes);
BENCHMARK(BM_UnorderedMapInsert)->Apply(Sizes);
BENCHMARK(BM_ScriptTableToDict)->Apply(Sizes);
BENCHMARK(BM_ScriptTableWalk)->Apply(Sizes);
BENCHMARK(BM_JsonObjectToDict)->Apply(Sizes);
BENCHMARK(BM_JsonAccept)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (long n : kSizes) {
    std::string arg = std::to_string(n);
    arg.insert(0, 1, '/');  // appended, not "/" + text: GCC 12 warns falsely on that
    pairs.emplace_back("BM_ValueDictSet" + arg, "BM_UnorderedMapInsert" + arg);
    pairs.emplace_back("BM_ScriptTableToDict" + arg, "BM_ScriptTableWalk" + arg);
    pairs.emplace_back("BM_JsonObjectToDict" + arg, "BM_JsonAccept" + arg);
  }
  return bench::RunWithRatios(argc, argv, pairs);
}
