/*
 * Chooses and plays the ball's sounds as a small state machine. A request enters through
 * SetAudioState, directly or from CheckAudioState, which takes it from the track. SetAudioState
 * filters repeats and puts the launch before the wood loop, then SetAudioStateNow records the
 * state and starts a clip through one of the two play helpers. All of them share one audio source,
 * which may be missing.
 */
#include "games/RouMusicManager.h"

#include <algorithm>
#include <cmath>

#include "games/Track.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "shell/SoundsManager.h"

RouMusicManager* RouMusicManager::instance = nullptr;
float RouMusicManager::WheelStartSpeed = 1.7f;

namespace {

float Now() { return static_cast<float>(platform::Time::time()); }

}  // namespace

RouMusicManager::~RouMusicManager() {
  // Another manager may have taken over the static pointer since; the check keeps its entry
  // intact.
  if (instance == this) instance = nullptr;
}

void RouMusicManager::Start() {
  instance = this;
  ReadSoundVol();
  Source();
}

void RouMusicManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Looks the component up on first need and tries again on later calls until one is found. Callers
// must expect null, both before that and once the source is no longer alive.
platform::AudioSource* RouMusicManager::Source() {
  if (!source_ && gameObject() != nullptr) source_ = gameObject()->GetComponent<platform::AudioSource>();
  return source_ && source_->IsAlive() ? source_.get() : nullptr;
}

float RouMusicManager::ReadSoundVol() {
  soundVol = 0.45f * SoundsManager::_soundvol;
  return soundVol;
}

// Gives null for an empty set. The index stays inside the set because Range is relied on to leave
// out its upper bound.
RouMusicManager::Clip RouMusicManager::RandomClip(const ClipSet& set) const {
  if (set.empty()) return nullptr;
  return set[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(set.size())))];
}

void RouMusicManager::CheckAudioState(platform::Vector3 /*start*/, platform::Vector3 /*current*/, float t,
                                      Track& track) {
  const float tt = t + 0.1f;
  const float v = track.ApproximateBallVolume(tt);
  // Written as a negation so that NaN is turned away along with negative volumes; the current
  // sound then carries on untouched.
  if (!(v >= 0)) return;
  platform::AudioSource* source = Source();
  if (source != nullptr) source->SetVolume(std::min(v, soundVol));
  const BallSoundType sound = track.GetBallSound(tt);
  switch (sound) {
    case BallSoundType::NONE:
      if (source != nullptr) {
        source->SetClip(nullptr);
        source->SetVolume(soundVol);
        source->Stop();
      }
      return;
    case BallSoundType::METAL_STRIKE:
    case BallSoundType::WOOD_STRIKE:
    case BallSoundType::FINAL_STRIKE:
    case BallSoundType::DOT:
    case BallSoundType::LOOP_WOOD:
    case BallSoundType::LOOP_PLASTIC:
      SetAudioState(sound);
      return;
    // LAUNCH ends up here: it is not taken from the track, as SetAudioState makes it out of a wood
    // loop request.
    default:
      return;
  }
}

void RouMusicManager::SetAudioState(BallSoundType state) {
  platform::AudioSource* source = Source();
  const float now = Now();
  // A repeated state restarts only when the source's clip has had time to end, and a loop never
  // does. With a 0.2 s dot clip, a second DOT after 0.1 s is dropped and one after 0.25 s plays.
  if (state == state_) {
    if (source == nullptr || !source->clip()) return;
    if (now - lastChangeTime_ < static_cast<float>(source->clip()->length())) return;
    if (state == BallSoundType::LOOP_WOOD || state == BallSoundType::LOOP_PLASTIC) return;
  } else if (state == BallSoundType::LOOP_WOOD) {
    // -1 means nothing has been launched yet, so the first wood loop request is turned into the
    // launch sound.
    if (roulette::Approximately(launchTime_, -1)) {
      launchTime_ = now;
      state = BallSoundType::LAUNCH;
    } else if (state_ == BallSoundType::LAUNCH && source != nullptr && source->clip() &&
               now - launchTime_ < static_cast<float>(source->clip()->length()) / source->pitch()) {
      return;
    }
  }
  SetAudioStateNow(state);
  lastChangeTime_ = now;
}

// Uses the source unchecked, as does PlayAtOrigin; SetAudioStateNow has tested it before calling
// either.
void RouMusicManager::PlayOnSource(const ClipSet& set, bool loop, float factor) {
  platform::AudioSource* source = Source();
  source->SetClip(RandomClip(set));
  source->SetLoop(loop);
  source->SetVolume(source->volume() * soundVol * factor);
  source->Play();
}

void RouMusicManager::PlayAtOrigin(const ClipSet& set, float factor) {
  platform::AudioSource* source = Source();
  source->Stop();
  source->SetLoop(false);
  if (Clip clip = RandomClip(set)) {
    // The source's own volume is only read: at 0.4, with soundVol 0.45 and factor 0.9, the strike
    // plays at 0.162.
    platform::AudioSource::PlayClipAtPoint(clip, platform::Vector3::Zero(), source->volume() * soundVol * factor);
  }
}

void RouMusicManager::SetAudioStateNow(BallSoundType state) {
  // Recorded before any early return, so that SetAudioState compares against the last request even
  // when nothing could sound.
  state_ = state;
  platform::AudioSource* source = Source();
  if (source == nullptr || !source->isActiveAndEnabled()) return;
  ReadSoundVol();
  if (state == BallSoundType::NONE) {
    source->Stop();
    source->SetClip(nullptr);
    return;
  }
  // Effects switched off: the state is kept, nothing sounds.
  if (!SoundsManager::soundOpen()) return;
  switch (state) {
    case BallSoundType::METAL_STRIKE:
      PlayAtOrigin(m_BallStrike1, 0.9f);
      break;
    case BallSoundType::WOOD_STRIKE:
      PlayAtOrigin(m_BallStrike2, 1);
      break;
    case BallSoundType::FINAL_STRIKE:
      PlayAtOrigin(m_BallStrike3, 0.9f);
      break;
    case BallSoundType::DOT:
      PlayOnSource(m_BallStrikeDot, false, 1);
      break;
    case BallSoundType::LOOP_WOOD:
      PlayOnSource(m_BallLoopWood, true, 1);
      break;
    case BallSoundType::LOOP_PLASTIC: {
      PlayOnSource(m_BallLoopPlastic, true, 1);
      plasticLoopVolume_ = source->volume();
      const float a = std::fabs(ballAngularVelocity - roulette::kRadToDeg);
      const float factor = std::clamp((a < 90 ? 0 : a) / (DefaultSpeed - WheelStartSpeed), 0.0f, 1.0f);
      source->SetVolume(factor * plasticLoopVolume_);
      break;
    }
    case BallSoundType::LAUNCH:
      PlayOnSource(m_BallLaunch, false, 1);
      break;
    default:
      break;
  }
}
