// A canvas rectangle resized (as a size tween does every frame) with a
// stretched panel under it holding 200 anchored children, each placed again,
// beside the floor: writing the 201 local positions that placing them comes to.

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace {

// Both benchmarks work on one shared scene, built on first use and kept until the program ends.
// One changes the root's size and leaves the layout to work out what follows from it. The other
// writes straight to the transforms the constructor gathered, the panel first and then its
// children, so no layout result has to be known beforehand.
struct Fixture {
  Fixture() : engine(std::make_shared<platform::ManualClock>()) {
    root = platform::GameObject::Create("root");
    rootRect = root->AddComponent<platform::RectTransform>();
    rootRect->SetSizeDelta({1280, 720});
    auto panel = root->CreateChild("panel")->AddComponent<platform::RectTransform>();
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({-40, -40});
    transforms.push_back(panel->transform());
    // Corner, edge and stretched anchors in turn.
    const platform::Vector2 anchors[][2] = {{{0, 0}, {0, 0}}, {{1, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 0}, {1, 1}}};
    for (int i = 0; i < 200; ++i) {
      auto child = panel->gameObject()->CreateChild("item")->AddComponent<platform::RectTransform>();
      child->SetAnchorMin(anchors[i % 4][0]);
      child->SetAnchorMax(anchors[i % 4][1]);
      child->SetSizeDelta({32, 32});
      // Child 37 takes anchor pair 1 (37 % 4) and the position (17, 1).
      child->SetAnchoredPosition({static_cast<float>(i % 20), static_cast<float>(i / 20)});
      transforms.push_back(child->transform());
    }
  }

  // Declared first, so it exists before the constructor creates any object and is destroyed after
  // the members below.
  platform::Engine engine;
  std::shared_ptr<platform::GameObject> root;
  std::shared_ptr<platform::RectTransform> rootRect;
  // These pointers own nothing, so the objects under root must outlive the list.
  std::vector<platform::Transform*> transforms;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ResizeAPanelOf200Children(benchmark::State& s) {
  Fixture& f = Shared();
  float width = 1280;
  for (auto _ : s) {
    // The width alternates 1024, 1280, 1024, so successive passes in a run never set the same size
    // twice.
    width = width == 1280 ? 1024 : 1280;
    f.rootRect->SetSizeDelta({width, 720});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ResizeAPanelOf200Children)->Apply(bench::Counted);

void BM_Write201LocalPositions(benchmark::State& s) {
  Fixture& f = Shared();
  float x = 0;
  for (auto _ : s) {
    // Passes add 1 and 0 to x in turn, so every second one writes back the position it has just
    // read.
    x = x == 0 ? 1 : 0;
    for (platform::Transform* t : f.transforms) {
      const platform::Vector3 local = t->localPosition();
      t->SetLocalPosition({local.x + x, local.y, local.z});
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Write201LocalPositions)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_ResizeAPanelOf200Children", "BM_Write201LocalPositions"}});
}
