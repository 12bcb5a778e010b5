// One frame of 10,000 behaviours with an empty Update, beside a plain loop of
// virtual calls over the same behaviours: what the frame loop adds.

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

constexpr int kBehaviours = 10000;

class Empty : public platform::GameBehaviour {
  PLATFORM_CLASS("Bench.Empty")

 public:
  void Update() override { benchmark::ClobberMemory(); }
};

void BM_Frame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Engine engine(clock);
  for (int i = 0; i < kBehaviours; ++i) platform::GameObject::Create("b")->AddComponent<Empty>();
  clock->Advance(1.0 / 30);
  engine.Frame();  // everyone's Start
  for (auto _ : state) {
    clock->Advance(1.0 / 30);
    engine.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_Frame)->Apply(bench::Counted);

// The floor: the same 10,000 behaviours, their Update called straight from a vector.
void BM_PlainVirtualLoop(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Engine engine(clock);
  std::vector<platform::GameBehaviour*> list;
  for (int i = 0; i < kBehaviours; ++i) list.push_back(platform::GameObject::Create("b")->AddComponent<Empty>().get());
  for (auto _ : state) {
    for (platform::GameBehaviour* behaviour : list) behaviour->Update();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainVirtualLoop)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_Frame", "BM_PlainVirtualLoop"}}); }
