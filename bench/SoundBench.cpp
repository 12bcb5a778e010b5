// Effects go through the sound service's ring many times a second in a busy
// table. 10,000 effects through the ring beside the same number of plays of
// sources the caller holds itself (the floor): the ring's own cost is the
// listener check, the slot turn and the four settings.

#include <filesystem>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/storage/Settings.h"
#include "shell/SoundsManager.h"

namespace {

constexpr int kEffects = 10000;

std::shared_ptr<platform::AudioClip> Clip() {
  platform::DecodedAudio audio{44100, 1, std::vector<std::int16_t>(4410)};
  return std::make_shared<platform::AudioClip>("chip", std::move(audio));
}

// An engine with a camera that carries the listener; settings in memory only.
struct Scene {
  Scene() {
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(
        std::filesystem::temp_directory_path() / "palvrenco-sound-bench-unsaved.json"));
    platform::GameObject::Create("Camera")->AddComponent<platform::AudioListener>();
  }
  ~Scene() { platform::Settings::SetCurrent(nullptr); }
  platform::Engine engine{std::make_shared<platform::ManualClock>()};
};

void BM_RingEffects(benchmark::State& state) {
  Scene scene;
  platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
  const auto clip = Clip();
  for (auto _ : state) {
    for (int i = 0; i < kEffects; ++i) benchmark::DoNotOptimize(SoundsManager::PlaySound(clip, 1, false, 1));
  }
  state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_RingEffects);

void BM_BareSourcePlays(benchmark::State& state) {
  Scene scene;
  auto camera = platform::GameObject::Find("Camera");
  std::vector<std::shared_ptr<platform::AudioSource>> sources;
  for (int i = 0; i < 10; ++i) sources.push_back(camera->AddComponent<platform::AudioSource>());
  const auto clip = Clip();
  for (const auto& source : sources) source->SetClip(clip);
  for (auto _ : state) {
    for (int i = 0; i < kEffects; ++i) sources[static_cast<std::size_t>(i % 10)]->Play();
  }
  state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_BareSourcePlays);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_RingEffects", "BM_BareSourcePlays"}});
}
