// What the scene graph's bookkeeping costs as the world grows: destroying a
// parent with n children, a frame in which one object of a world of n dies,
// and finding an object by name among n. Each should cost the same per item
// (or per operation) whatever n is.

#include <memory>
#include <string>
#include <vector>

#include "BenchGrowth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

// A behaviour with no per-frame hook: on the world's lists of behaviours, in
// no update list.
class Idle : public platform::GameBehaviour {
  PLATFORM_CLASS("Bench.Idle")
};

struct World {
  World() : clock(std::make_shared<platform::ManualClock>()), engine(clock) {}
  void Frame() {
    clock->Advance(1.0 / 30);
    engine.Frame();
  }
  std::shared_ptr<platform::ManualClock> clock;
  platform::Engine engine;
};

// One iteration: a parent with n children (each with a behaviour) is destroyed
// and the frame ends; building the tree is not timed.
void BM_DestroyParentOfChildren(benchmark::State& state) {
  const long n = state.range(0);
  World world;
  for (auto _ : state) {
    state.PauseTiming();
    auto parent = platform::GameObject::Create("parent");
    for (long i = 0; i < n; ++i) parent->CreateChild("child")->AddComponent<Idle>();
    world.Frame();
    state.ResumeTiming();
    platform::Object::Destroy(parent);
    world.Frame();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DestroyParentOfChildren)->Apply(bench::GrowthSizes);

// One iteration: a frame in which one object (made in it) of a world of n
// objects with a behaviour each is destroyed.
void BM_DestroyOneInWorld(benchmark::State& state) {
  const long n = state.range(0);
  World world;
  for (long i = 0; i < n; ++i) platform::GameObject::Create("object")->AddComponent<Idle>();
  world.Frame();
  for (auto _ : state) {
    auto doomed = platform::GameObject::Create("doomed");
    doomed->AddComponent<Idle>();
    platform::Object::Destroy(doomed);
    world.Frame();
  }
}
BENCHMARK(BM_DestroyOneInWorld)->Apply(bench::GrowthSizes);

// The floor of the row above: the same frame with nothing made or destroyed.
void BM_FrameOfIdleWorld(benchmark::State& state) {
  World world;
  for (long i = 0; i < 100000; ++i) platform::GameObject::Create("object")->AddComponent<Idle>();
  world.Frame();
  for (auto _ : state) world.Frame();
}
BENCHMARK(BM_FrameOfIdleWorld);

// Find by name among n objects of distinct names: the one made last, and one
// nobody has.
void BM_FindByName(benchmark::State& state) {
  const long n = state.range(0);
  World world;
  for (long i = 0; i < n; ++i) platform::GameObject::Create("object " + std::to_string(i));
  const std::string last = "object " + std::to_string(n - 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::GameObject::Find(last));
    benchmark::DoNotOptimize(platform::GameObject::Find("nobody"));
  }
}
BENCHMARK(BM_FindByName)->Apply(bench::GrowthSizes);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatiosAndGrowth(argc, argv, {{"BM_DestroyOneInWorld/100000", "BM_FrameOfIdleWorld"}},
                                       {{"BM_DestroyParentOfChildren", true},
                                        {"BM_DestroyOneInWorld", false},
                                        {"BM_FindByName", false}});
}
