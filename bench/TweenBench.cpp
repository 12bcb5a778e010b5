// One frame of 1,000 running tweens of local positions beside a plain loop
// that does the same lerps into the same transforms: the price of the tween
// engine's bookkeeping (timeline, ease, getter and setter calls) per tween.

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 30;

struct Scene {
  Scene() : clock(std::make_shared<platform::ManualClock>()), engine(clock) {
    for (int i = 0; i < kTweens; ++i) transforms.push_back(platform::GameObject::Create("box")->transform());
  }
  std::shared_ptr<platform::ManualClock> clock;
  platform::Engine engine;
  std::vector<platform::Transform*> transforms;
};

void BM_TweenFrame(benchmark::State& state) {
  Scene scene;
  auto& tweens = platform::tween::TweenEngine::Of(scene.engine);
  for (platform::Transform* t : scene.transforms) {
    auto tween = std::make_shared<platform::tween::ValueTween<platform::Vector3>>(
        [t] { return t->localPosition(); }, [t](platform::Vector3 p) { t->SetLocalPosition(p); },
        platform::Vector3{10, 5, 1}, 1.0f);
    tween->SetEase(platform::tween::Ease::Linear).SetLoops(-1, platform::tween::LoopType::Yoyo);
    tweens.Add(tween);
  }
  for (auto _ : state) tweens.Update(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenFrame);

void BM_PlainLerpFrame(benchmark::State& state) {
  Scene scene;
  std::vector<platform::Vector3> starts;
  for (platform::Transform* t : scene.transforms) starts.push_back(t->localPosition());
  const platform::Vector3 end{10, 5, 1};
  float elapsed = 0;
  for (auto _ : state) {
    elapsed += kFrame;
    const float cycle = elapsed - static_cast<float>(static_cast<int>(elapsed / 2)) * 2;
    const float f = cycle <= 1 ? cycle : 2 - cycle;
    for (std::size_t i = 0; i < scene.transforms.size(); ++i) {
      scene.transforms[i]->SetLocalPosition(starts[i] + (end - starts[i]) * f);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainLerpFrame);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_TweenFrame", "BM_PlainLerpFrame"}}); }
