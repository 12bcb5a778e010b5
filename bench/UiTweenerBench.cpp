// One frame of 10,000 running UI tweeners (the atlas toolkit's scale
// tweener, eased in-out, back and forth on real time) beside a plain loop
// that advances the same factors, eases them and writes the same scales: the
// price of the component frame and the shared tween cycle per tweener.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "BenchRatio.h"
#include "platform/atlas/TweenScale.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace {

constexpr int kTweeners = 10000;
constexpr double kFrame = 1.0 / 60;

void BM_UiTweenersFrame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Engine engine(clock);
  for (int i = 0; i < kTweeners; ++i) {
    auto object = platform::GameObject::Create("box");
    auto tweener = platform::TweenScale::Begin(*object, 1.0f + static_cast<float>(i % 7) * 0.1f, {2, 2, 2});
    tweener->cycle.method = platform::UITweener::Method::EaseInOut;
    tweener->cycle.style = platform::UITweener::Style::PingPong;
  }
  for (auto _ : state) {
    clock->Advance(kFrame);
    engine.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kTweeners);
}
BENCHMARK(BM_UiTweenersFrame)->Unit(benchmark::kMicrosecond)->Apply(bench::Counted);

struct Raw {
  float factor = 0;
  float perSecond = 1;
  platform::Vector3 scale{1, 1, 1};
};

void BM_RawEasingLoop(benchmark::State& state) {
  std::vector<Raw> items(kTweeners);
  for (int i = 0; i < kTweeners; ++i) items[i].perSecond = 1.0f / (1.0f + static_cast<float>(i % 7) * 0.1f);
  constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
  const platform::Vector3 from{1, 1, 1};
  const platform::Vector3 to{2, 2, 2};
  for (auto _ : state) {
    for (Raw& item : items) {
      item.factor += item.perSecond * static_cast<float>(kFrame);
      if (item.factor > 1) {
        item.factor = 1 - (item.factor - std::floor(item.factor));
        item.perSecond = -item.perSecond;
      } else if (item.factor < 0) {
        item.factor = -item.factor - std::floor(-item.factor);
        item.perSecond = -item.perSecond;
      }
      const float v = item.factor - std::sin(kTwoPi * item.factor) / kTwoPi;
      item.scale = from * (1 - v) + to * v;
    }
    benchmark::DoNotOptimize(items.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweeners);
}
BENCHMARK(BM_RawEasingLoop)->Unit(benchmark::kMicrosecond)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_UiTweenersFrame", "BM_RawEasingLoop"}});
}
