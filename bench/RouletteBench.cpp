// One physics step of a roulette spin after the drop: the ball placed from
// its grid track (position, rotation, the ride with the wheel) with its
// sound check, and the wheel turned from the same track; against the floor
// of the bare track sampling the step needs (ball position, rotation,
// volume and sound, wheel angle).

#include <cmath>
#include <memory>

#include "BenchRatio.h"
#include "games/Ball.h"
#include "games/RouMusicManager.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "games/TrackListStore.h"
#include "games/Wheel.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

// A made-up track, with the ball circling and the wheel turning, feeds both benchmarks. Table sets
// up the ball, the wheel and the sound voice once and starts ball and wheel on the same
// description. The step benchmark then hands both a time, while the bare one asks that same track
// for the values directly. Both advance by a sixtieth of a second and wrap after kKeys steps, so a
// run of any length stays within one ten-second stretch.
constexpr int kKeys = 600;  // ten seconds on the 1/60 grid

std::shared_ptr<TrackListStore::TrackDesc> Desc() {
  auto track = std::make_shared<Track>();
  // The bound is inclusive: 601 keys, from 0 to exactly 10 seconds.
  for (int i = 0; i <= kKeys; ++i) {
    const float t = static_cast<float>(i) / 60;
    const float h = -7.6f * t;
    // Every 45th key is a strike, one each 0.75 seconds starting at key 0, which makes 14 in the
    // track.
    const auto sound = i % 45 == 0 ? BallSoundType::METAL_STRIKE : BallSoundType::LOOP_PLASTIC;
    track->BallKeys.emplace_back(t, Vector3{2 * std::cos(h), 0.3f, -2 * std::sin(h)},
                                 Quaternion::AngleAxis(40 * t, {0, 0, 1}), sound, 0.5f);
    // The angle wraps at a full turn: at 10 seconds 572.96 becomes 212.96.
    track->WheelKeys.emplace_back(t, std::fmod(57.29578f * t, 360.0f));
  }
  track->trackEdit->EndKey = kKeys - 60;
  track->LastWheelSpeed = 1;
  track->Optimize();
  return std::make_shared<TrackListStore::TrackDesc>(WheelSpeed::FAST, track, 1.0f, 0.0f);
}

// A tenth of a second of mono sound: 4410 zero samples at 44100 a second.
platform::DecodedAudio Silence() {
  platform::DecodedAudio audio;
  audio.frequency = 44100;
  audio.channels = 1;
  audio.samples.assign(4410, 0);
  return audio;
}

struct Table {
  Table() : engine(std::make_shared<platform::ManualClock>()) {
    ball = platform::GameObject::Create("Ball")->AddComponent<Ball>();
    wheel = platform::GameObject::Create("Wheel")->AddComponent<Wheel>();
    auto voiceObject = platform::GameObject::Create("RouMusic");
    voiceObject->AddComponent<platform::AudioSource>();
    voice = voiceObject->AddComponent<RouMusicManager>();
    for (auto* set : {&voice->m_BallLoopPlastic, &voice->m_BallStrike1}) {
      set->push_back(std::make_shared<platform::AudioClip>("clip", Silence()));
    }
    // Called by hand because no engine frame is run here; the clip lists are filled before it.
    voice->Start();
    RouletteTools::CurrentTrackDesc = desc;
    ball->Play(3, desc, 0, 17);
    wheel->Play(3, desc, 0, 17);
  }
  platform::Engine engine;
  // Initialized before the constructor body runs, so the Play calls there already have the track.
  std::shared_ptr<TrackListStore::TrackDesc> desc = Desc();
  std::shared_ptr<Ball> ball;
  std::shared_ptr<Wheel> wheel;
  std::shared_ptr<RouMusicManager> voice;
};

Table& TheTable() {
  static Table table;
  return table;
}

void BM_PhysicsStep(benchmark::State& state) {
  Table& table = TheTable();
  int i = 0;
  for (auto _ : state) {
    // The time runs from 20 to about 29.98, then starts again at 20.
    const float x = 20 + static_cast<float>(i++ % kKeys) / 60;
    table.ball->Sample(x);
    table.wheel->Sample(x);
  }
}
BENCHMARK(BM_PhysicsStep);

void BM_BareSampling(benchmark::State& state) {
  Track& track = *TheTable().desc->track;
  int i = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(i++ % kKeys) / 60;
    benchmark::DoNotOptimize(track.ApproximateBallPosition(t));
    // The largest t is about 9.98, so the lookups at t + 0.1 reach just past the last key at 10.
    benchmark::DoNotOptimize(track.ApproximateBallRotation(t + 0.1f));
    benchmark::DoNotOptimize(track.ApproximateBallVolume(t + 0.1f));
    benchmark::DoNotOptimize(track.GetBallSound(t + 0.1f));
    benchmark::DoNotOptimize(track.ApproximateWhellAngle(t));
  }
}
BENCHMARK(BM_BareSampling);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_PhysicsStep", "BM_BareSampling"}}); }
