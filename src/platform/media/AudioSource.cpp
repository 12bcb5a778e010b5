#include "platform/media/AudioSource.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioMixer.h"

namespace platform {

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      spatialBlend_(other.spatialBlend_) {}

void AudioSource::SetClip(const std::shared_ptr<AudioClip>& clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = clip;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume == volume ? volume : 0.0f, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch == pitch ? pitch : 1.0f, -3.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(blend == blend ? blend : 0.0f, 0.0f, 1.0f);
}

double AudioSource::time() const {
  return clip_ && clip_->frequency() > 0 ? position_ / clip_->frequency() : 0;
}

void AudioSource::Play() {
  if (!clip_ || !IsAlive() || !isActiveAndEnabled()) return;
  position_ = pitch_ < 0 ? static_cast<double>(clip_->samples()) : 0;
  playing_ = true;
  if (AudioMixer* mixer = AudioMixer::Current()) mixer->Started(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  position_ = 0;
  if (AudioMixer* mixer = AudioMixer::Current()) mixer->Stopped(*this);
}

std::shared_ptr<AudioSource> AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                                          float volume) {
  if (!clip) return nullptr;
  std::shared_ptr<GameObject> object = GameObject::Create("One shot audio");
  object->transform()->SetPosition(position);
  std::shared_ptr<AudioSource> source = object->AddComponent<AudioSource>();
  source->SetClip(clip);
  source->SetSpatialBlend(1);
  source->SetVolume(volume);
  source->Play();
  if (AudioMixer* mixer = AudioMixer::Current()) {
    mixer->DestroyAfter(object, clip->length() * std::max(Time::timeScale(), 0.01));
  }
  return source;
}

}  // namespace platform
