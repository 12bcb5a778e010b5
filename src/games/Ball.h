#pragma once

#include <memory>

#include "games/RouletteTypes.h"
#include "games/TrackListStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// Moves the ball object: a free spin on the wooden rim, launched fast and
// slowing to a steady 438 deg/s; from the drop on the recorded track; after
// the recording ends a ride with the turning wheel. Play arms it, Stop frees
// it at a play time, and each physics step then advances the play time and
// places it again. It voices itself through the one RouMusicManager, when
// the scene has one.
class Ball : public platform::GameBehaviour {
  PLATFORM_CLASS("Ball")

 public:
  using Desc = std::shared_ptr<TrackListStore::TrackDesc>;
  static constexpr float DefaultSpeed = 438;
  static constexpr float kLongLaunchSpeed = 3000;

  void Play(float begin, const Desc& desc, float angle, float total) {
    Play(begin, desc, angle, m_SpeedUpTime, total);
  }
  void Play(float begin, const Desc& desc, float angle, float speedUpTime, float total);
  void Sample(float t);
  void Stop(float end);
  void OnReset();
  void FixedUpdate() override;
  void ValidateView() {}

  float CurrentSpeed = 0;
  float DropTime() const { return m_DropTime; }
  bool IsPlaying() const { return m_Play; }

  // The spin angle the free spin covers up to the drop, in degrees.
  float SpinAtDrop() const;

  Desc m_Track;
  bool m_Free = false;
  bool m_Play = false;
  float m_CurrTime = 0;
  float m_DropTime = 0;
  float m_LoopTime = 0;
  float m_SpeedUpTime = 3;
  float m_SpeedUpStartValue = 0;
  float m_SpeedUpStartValueForLongTiming = kLongLaunchSpeed;
  float totalTime = 17;

 private:
  float LaunchPath(float u) const;
  void Place(float x);
  float deceleration_ = 0;
};
