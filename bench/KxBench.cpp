// The scripts reach the managers through kx's shortcuts many times a frame.
// A cached shortcut beside a plain handle read (the floor), and the host's
// per-frame message drain with an empty queue beside a bare mutex round trip.

#include <memory>
#include <mutex>

#include "BenchRatio.h"
#include "core/kx.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/host/HostMessages.h"

namespace {

class Music : public platform::GameBehaviour {
  PLATFORM_CLASS("MusicManager")
};

void BM_KxMusicManager(benchmark::State& state) {
  platform::Engine engine(std::make_shared<platform::ManualClock>());
  for (int i = 0; i < 200; ++i) platform::GameObject::Create("filler");
  platform::GameObject::Create("GameManager")->AddComponent<Music>();
  kx::musicManager();
  for (auto _ : state) benchmark::DoNotOptimize(kx::musicManager());
  kx::_manager.reset();
  kx::_musicManager.reset();
}
BENCHMARK(BM_KxMusicManager);

void BM_HandleLock(benchmark::State& state) {
  platform::Engine engine(std::make_shared<platform::ManualClock>());
  platform::Handle<platform::Component> handle(
      platform::GameObject::Create("GameManager")->AddComponent<Music>());
  for (auto _ : state) benchmark::DoNotOptimize(handle.lock());
}
BENCHMARK(BM_HandleLock);

void BM_HostMessagesIdleDrain(benchmark::State& state) {
  platform::Engine engine(std::make_shared<platform::ManualClock>());
  for (auto _ : state) platform::HostMessages::DeliverPending();
}
BENCHMARK(BM_HostMessagesIdleDrain);

void BM_MutexRoundTrip(benchmark::State& state) {
  std::mutex mutex;
  for (auto _ : state) {
    std::lock_guard lock(mutex);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MutexRoundTrip);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_KxMusicManager", "BM_HandleLock"}, {"BM_HostMessagesIdleDrain", "BM_MutexRoundTrip"}});
}
