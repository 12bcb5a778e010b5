// A broadcast to 1 and to 100 one-argument listeners, by name and through a
// resolved Event, beside calling the same number of std::function objects
// straight from a vector: what the bus adds (the name's lookup, the signature
// check, holding the list for the walk, the delegate's indirection) over the
// floor.
//
// The argument is a text (a shared reference, as the bus mostly carries texts
// and tables) and, separately, a number (a scalar, copied without a count).

#include <functional>
#include <string>
#include <vector>

#include "BenchGrowth.h"
#include "core/Callback.h"
#include "core/Messenger.h"
#include "platform/runtime/Value.h"

namespace {

constexpr std::string_view kEvent = "ComEvent::GAME_SOCKET_RECIVE_MESSAGE";

platform::Value Argument(benchmark::State& state) {
  return state.range(1) == 0 ? platform::Value("{\"cmd\":100001}") : platform::Value(42);
}

// By name (hashed and looked up per broadcast), or through a resolved Event.
template <bool kResolved>
void Broadcasts(benchmark::State& state) {
  const int listeners = static_cast<int>(state.range(0));
  long calls = 0;
  Messenger::Cleanup();
  for (int i = 0; i < listeners; ++i) {
    Messenger::AddListener(kEvent, Callback<platform::Value>([&calls](const platform::Value& v) {
                             benchmark::DoNotOptimize(v);
                             ++calls;
                           }));
  }
  const platform::Value argument = Argument(state);
  const Messenger::Event event(kEvent);
  for (auto _ : state) {
    if constexpr (kResolved) {
      Messenger::Broadcast(event, argument);
    } else {
      Messenger::Broadcast(kEvent, argument);
    }
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * listeners);
  Messenger::Cleanup();
}
void BM_Broadcast(benchmark::State& state) { Broadcasts<false>(state); }
void BM_BroadcastEvent(benchmark::State& state) { Broadcasts<true>(state); }

void BM_DirectCalls(benchmark::State& state) {
  const int listeners = static_cast<int>(state.range(0));
  long calls = 0;
  std::vector<std::function<void(const platform::Value&)>> targets;
  for (int i = 0; i < listeners; ++i) {
    targets.emplace_back([&calls](const platform::Value& v) {
      benchmark::DoNotOptimize(v);
      ++calls;
    });
  }
  const platform::Value argument = Argument(state);
  for (auto _ : state) {
    for (const auto& target : targets) target(argument);
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * listeners);
}

// Arguments: {listeners, 0 = text argument / 1 = number argument}.
void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"listeners", "number"});
  for (int kind : {0, 1}) {
    for (int listeners : {1, 100}) b->Args({listeners, kind});
  }
}
BENCHMARK(BM_Broadcast)->Apply(Shapes)->Apply(bench::Counted);
BENCHMARK(BM_BroadcastEvent)->Apply(Shapes)->Apply(bench::Counted);
BENCHMARK(BM_DirectCalls)->Apply(Shapes)->Apply(bench::Counted);

// Growth: adding n listeners to one event, and removing them again in the
// order they were added (the removal that searches furthest), per listener.
std::vector<Callback<platform::Value>> MakeListeners(long n) {
  std::vector<Callback<platform::Value>> listeners;
  listeners.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) listeners.emplace_back([](const platform::Value& v) { benchmark::DoNotOptimize(v); });
  return listeners;
}

void BM_AddListeners(benchmark::State& state) {
  const auto listeners = MakeListeners(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Messenger::Cleanup();
    state.ResumeTiming();
    for (const auto& listener : listeners) Messenger::AddListener(kEvent, listener);
  }
  Messenger::Cleanup();
}
BENCHMARK(BM_AddListeners)->Apply(bench::GrowthSizes);

void BM_RemoveListeners(benchmark::State& state) {
  const auto listeners = MakeListeners(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Messenger::Cleanup();
    for (const auto& listener : listeners) Messenger::AddListener(kEvent, listener);
    state.ResumeTiming();
    for (const auto& listener : listeners) Messenger::RemoveListener(kEvent, listener);
  }
  Messenger::Cleanup();
}
BENCHMARK(BM_RemoveListeners)->Apply(bench::GrowthSizes);

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* shape :
       {"listeners:1/number:0", "listeners:100/number:0", "listeners:1/number:1", "listeners:100/number:1"}) {
    pairs.emplace_back(std::string("BM_Broadcast/") + shape, std::string("BM_DirectCalls/") + shape);
    pairs.emplace_back(std::string("BM_BroadcastEvent/") + shape, std::string("BM_DirectCalls/") + shape);
  }
  return bench::RunWithRatiosAndGrowth(argc, argv, pairs, {{"BM_AddListeners", true}, {"BM_RemoveListeners", true}});
}
