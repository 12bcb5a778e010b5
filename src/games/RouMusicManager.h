#pragma once

#include <memory>
#include <vector>

#include "games/RouletteTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

class Track;

// The roulette ball's voice: launch, rolling loops on wood and plastic, the
// strikes and the dot, each a random clip of its set, on the audio source of
// its own object (the strikes as one-shot sounds at the scene origin). The
// ball player asks for the rim loop before the drop and hands over the
// track after it; the track's sound and volume are read 0.1 s ahead. The
// effect switch and volume of the sound service are read whenever a sound
// starts. Main thread only.
class RouMusicManager : public platform::GameBehaviour {
  PLATFORM_CLASS("RouMusicManager")

 public:
  using Clip = std::shared_ptr<platform::AudioClip>;
  using ClipSet = std::vector<Clip>;

  static RouMusicManager* instance;
  static float WheelStartSpeed;
  static constexpr float DefaultSpeed = 438;

  ~RouMusicManager() override;
  void Start() override;
  void OnDestroy() override;

  // After the drop: t in seconds since the drop; the points are not used.
  void CheckAudioState(platform::Vector3 start, platform::Vector3 current, float t, Track& track);
  void SetAudioState(BallSoundType state);
  BallSoundType AudioState() const { return state_; }
  void SetAudioStateNow(BallSoundType state);
  void ReSetBallSoundType() { SetAudioState(BallSoundType::NONE); }

  // 0.45 times the sound service's effect volume, as last read.
  float soundVol = 1;
  ClipSet m_BallLaunch, m_BallLoopPlastic, m_BallLoopWood, m_BallStrike1, m_BallStrike2, m_BallStrike3,
      m_BallStrikeDot;
  // The ball's angular velocity in deg/s for the plastic loop's volume; nothing feeds it.
  float ballAngularVelocity = 0;

 private:
  platform::AudioSource* Source();
  float ReadSoundVol();
  Clip RandomClip(const ClipSet& set) const;
  void PlayOnSource(const ClipSet& set, bool loop, float factor);
  void PlayAtOrigin(const ClipSet& set, float factor);

  BallSoundType state_ = BallSoundType::NONE;
  float launchTime_ = -1;
  float lastChangeTime_ = 0;
  float plasticLoopVolume_ = 0;
  std::shared_ptr<platform::AudioSource> source_;
};
