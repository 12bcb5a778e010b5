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
BENCHMARK(BM_TweenFrame)->Apply(bench::Counted);

// The floor: the same lerps into the same transforms, each with its own
// fraction (its own time into a yoyo play of one second, moved on by the frame).
void BM_PlainLerpFrame(benchmark::State& state) {
  Scene scene;
  struct Lerp {
    platform::Vector3 start;
    float time = 0;
    bool back = false;
  };
  std::vector<Lerp> lerps;
  for (platform::Transform* t : scene.transforms) lerps.push_back({t->localPosition()});
  const platform::Vector3 end{10, 5, 1};
  for (auto _ : state) {
    for (std::size_t i = 0; i < scene.transforms.size(); ++i) {
      Lerp& lerp = lerps[i];
      lerp.time += kFrame;
      if (lerp.time >= 1) {
        lerp.time -= 1;
        lerp.back = !lerp.back;
      }
      const float f = lerp.back ? 1 - lerp.time : lerp.time;
      scene.transforms[i]->SetLocalPosition(lerp.start + (end - lerp.start) * f);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainLerpFrame)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_TweenFrame", "BM_PlainLerpFrame"}}); }
