// One deferred-call tick with 10,000 pending calls, none of them due yet,
// beside a plain loop over the same entries reading their due tick: what the
// tick's locking and bookkeeping add to the walk itself.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "BenchRatio.h"
#include "core/FrameDelayCall.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kPending = 10000;
constexpr int kFarAway = 1 << 30;  // due long after the benchmark ends

void Fill() {
  for (int i = 0; i < kPending; ++i) {
    FrameDelayCall::Add(FrameDelayCall::DelayCall([] { benchmark::ClobberMemory(); }), kFarAway);
  }
}

void BM_FrameDelayCallTick(benchmark::State& state) {
  platform::Engine engine(std::make_shared<platform::ManualClock>());
  Fill();
  for (auto _ : state) FrameDelayCall::OnUpdate(0);
  state.SetItemsProcessed(state.iterations() * kPending);
}
BENCHMARK(BM_FrameDelayCallTick);

// The floor: the same walk over the same entries, without the lock.
void BM_PlainLoopOverEntries(benchmark::State& state) {
  platform::Engine engine(std::make_shared<platform::ManualClock>());
  Fill();
  std::int32_t counter = 0;
  for (auto _ : state) {
    ++counter;
    const auto& entries = FrameDelayCall::calls;
    std::size_t i = 0;
    while (i < entries.size()) {
      if (entries[i]->frame > counter) {
        ++i;
        continue;
      }
      break;  // never reached: nothing is due
    }
    benchmark::DoNotOptimize(i);
  }
  state.SetItemsProcessed(state.iterations() * kPending);
}
BENCHMARK(BM_PlainLoopOverEntries);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_FrameDelayCallTick", "BM_PlainLoopOverEntries"}});
}
