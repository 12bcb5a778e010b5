#include "games/Ball.h"

#include <algorithm>

#include "games/RouMusicManager.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

Quaternion Yaw(float degrees) { return Quaternion::Euler(0, degrees, 0); }

void Voice(BallSoundType state) {
  if (RouMusicManager::instance != nullptr) RouMusicManager::instance->SetAudioState(state);
}

}  // namespace

void Ball::Play(float begin, const Desc& desc, float /*angle*/, float speedUpTime, float total) {
  const float T = speedUpTime;
  m_SpeedUpTime = T;
  m_SpeedUpStartValue = (m_SpeedUpStartValueForLongTiming - DefaultSpeed) * std::clamp(T / 4, 0.0f, 1.0f) + DefaultSpeed;
  deceleration_ = roulette::Approximately(T, 0) ? 0 : (DefaultSpeed - m_SpeedUpStartValue) / T;
  if (!m_Track && m_Play && desc) m_LoopTime = begin - (m_CurrTime - m_DropTime);
  m_DropTime = 20;
  totalTime = total;
  m_Free = false;
  m_Play = true;
  m_Track = desc;
  m_CurrTime = begin;
  if (transform() != nullptr) transform()->SetRotation(Quaternion::Identity());
}

float Ball::LaunchPath(float u) const {
  if (roulette::Approximately(m_SpeedUpTime, 0)) return 0;
  return m_SpeedUpStartValue * u + 0.5f * deceleration_ * u * u;
}

float Ball::SpinAtDrop() const {
  return std::max(0.0f, m_DropTime - m_LoopTime - m_SpeedUpTime) * DefaultSpeed + LaunchPath(m_SpeedUpTime);
}

void Ball::Sample(float t) {
  if (m_Free) return;
  m_CurrTime = t;
  Place(t);
}

void Ball::Stop(float end) {
  m_Play = false;
  m_Free = true;
  m_CurrTime = static_cast<float>(platform::Time::time()) - end;
  if (m_Track) Place(end);
}

void Ball::OnReset() {
  if (transform() != nullptr) {
    transform()->SetPosition({0, 0, 0.05703956f});
    transform()->SetRotation(Quaternion::Identity());
  }
  m_Free = false;
  m_SpeedUpStartValue = 0;
  m_LoopTime = 0;
  m_Track = nullptr;
  m_CurrTime = 0;
  m_DropTime = 0;
  m_SpeedUpTime = 3;
  totalTime = 17;
  m_Play = false;
}

void Ball::FixedUpdate() {
  if (!m_Free) return;
  totalTime += static_cast<float>(platform::Time::deltaTime());
  Place(totalTime);
}

void Ball::Place(float x) {
  platform::Transform* tr = transform();
  if (tr == nullptr) return;
  const float T = m_SpeedUpTime;
  const float t = x - m_DropTime;
  const float launched = LaunchPath(T);
  Quaternion rotation;
  Vector3 position;
  if (!m_Track) {
    CurrentSpeed = DefaultSpeed;
    float angle;
    if (t < T) {
      angle = LaunchPath(t);
      CurrentSpeed = m_SpeedUpStartValue + deceleration_ * t;
    } else {
      angle = (t - T) * DefaultSpeed + launched;
    }
    rotation = Yaw(-angle);
    position = rotation * Vector3{2.1f, 7.2f, 0};
    Voice(BallSoundType::LOOP_WOOD);
  } else if (t >= 0) {
    Track& track = *m_Track->track;
    const Vector3 p = track.ApproximateBallPosition(t);
    rotation = Yaw(-SpinAtDrop());
    if (track.IsCompleteBallAnim(t)) {
      const std::size_t start = static_cast<std::size_t>(track.trackEdit->StartKey);
      const std::size_t end = static_cast<std::size_t>(track.trackEdit->EndKey);
      rotation = rotation * Yaw((t - track.WheelKeys[end].Time + track.WheelKeys[start].Time) * track.LastWheelSpeed *
                                roulette::kRadToDeg);
    }
    position = rotation * p;
    rotation = rotation * track.ApproximateBallRotation(t);
    if (RouMusicManager::instance != nullptr) {
      RouMusicManager::instance->CheckAudioState(m_Track->StartBallPoint(), p, t, track);
    }
  } else {
    CurrentSpeed = DefaultSpeed;
    const float u = x - m_LoopTime;
    float path = launched;
    if (u < T) {
      path = LaunchPath(u);
      CurrentSpeed = m_SpeedUpStartValue + deceleration_ * u;
    }
    rotation = Yaw(-(std::max(0.0f, u - T) * DefaultSpeed + path));
    position = rotation * m_Track->StartBallPoint();
    Voice(BallSoundType::LOOP_WOOD);
  }
  if (RouletteTools::_TrackReverse) position.z = -position.z;
  tr->SetPosition(position);
  tr->SetRotation(rotation);
}
