#include "platform/media/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"

namespace platform {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// To the microsecond, so a reader finds the sample a sound started at.
std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

template <class T>
std::shared_ptr<T> Shared(T& component) {
  return std::static_pointer_cast<T>(component.shared_from_this());
}

}  // namespace

AudioMixer* AudioMixer::Current() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return nullptr;
  AudioMixer& mixer = engine->Service<AudioMixer>();
  if (!mixer.attached_) mixer.Attach(*engine);
  return &mixer;
}

AudioMixer::~AudioMixer() { FinishFile(); }

void AudioMixer::Attach(Engine& engine) {
  attached_ = true;
  // The engine drops its hooks before its services, so they never outlive the mixer.
  engine.AddHook(FramePhase::Update, [this, &engine] { DestroyDue(engine.time().time); });
  engine.AddHook(FramePhase::EndOfFrame, [this, &engine] { Advance(engine.time().unscaledDeltaTime); });
}

bool AudioMixer::WriteTo(const std::filesystem::path& path, std::string* error) {
  return file_.Open(path, kFrequency, 1, error);
}

bool AudioMixer::FinishFile() { return file_.Close(); }

std::size_t AudioMixer::playingCount() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Handle<AudioSource>& v) {
    return v && v->isPlaying();
  }));
}

void AudioMixer::Started(AudioSource& source) {
  Played play;
  play.time = time();
  play.clip = source.clip()->name();
  play.source = source.name();
  play.volume = source.volume();
  play.pitch = source.pitch();
  play.loop = source.loop();
  play.spatialBlend = source.spatialBlend();
  if (Log::Enabled(LogLevel::Debug)) {
    Log::Debug("audio: play " + play.clip + " on " + play.source + " (source " +
               std::to_string(source.GetInstanceID()) + "), volume " + Number(play.volume) + ", pitch " +
               Number(play.pitch) + (play.loop ? ", looping" : "") + ", at " + Seconds(play.time) + " s");
  }
  played_.push_back(std::move(play));
  if (played_.size() > kKeptRecords) played_.pop_front();
  if (!source.mixing_) {
    source.mixing_ = true;
    voices_.emplace_back(Shared(source));
  }
}

void AudioMixer::Stopped(const AudioSource& source) const {
  if (Log::Enabled(LogLevel::Debug)) {
    Log::Debug("audio: stop " + (source.clip() ? source.clip()->name() : std::string("(no clip)")) + " on " +
               source.name() + " (source " + std::to_string(source.GetInstanceID()) + "), at " + Seconds(time()) +
               " s");
  }
}

void AudioMixer::AddListener(AudioListener& listener) { listeners_.emplace_back(Shared(listener)); }

std::shared_ptr<AudioListener> AudioMixer::AnyListener() {
  std::erase_if(listeners_, [](const Handle<AudioListener>& l) { return !l; });
  return listeners_.empty() ? nullptr : listeners_.front().lock();
}

void AudioMixer::DestroyAfter(const std::shared_ptr<GameObject>& object, double gameSeconds) {
  Engine* engine = Engine::Current();
  due_.push_back({object, (engine ? engine->time().time : 0) + gameSeconds});
}

void AudioMixer::DestroyDue(double now) {
  std::erase_if(due_, [now](const Due& due) {
    if (!due.object) return true;
    if (now < due.at) return false;
    Object::Destroy(due.object.get());
    return true;
  });
}

// Moves the source on by `frames` of output; false once a one-time sound has
// ended (the source is then stopped).
bool AudioMixer::Step(AudioSource& source, double frames) {
  const AudioClip& clip = *source.clip();
  const auto length = static_cast<double>(clip.samples());
  source.position_ += frames * source.pitch() * clip.frequency() / kFrequency;
  if (source.position_ >= 0 && source.position_ < length) return true;
  if (!source.loop() || length <= 0) {
    source.Stop();
    return false;
  }
  source.position_ = std::fmod(source.position_, length);
  if (source.position_ < 0) source.position_ += length;
  return true;
}

void AudioMixer::Render(std::size_t frames) {
  mix_.assign(frames, 0.0f);
  for (const Handle<AudioSource>& voice : voices_) {
    AudioSource* source = voice.get();
    if (source == nullptr || !source->isPlaying()) continue;
    const float volume = source->volume();
    for (std::size_t n = 0; n < frames; ++n) {
      mix_[n] += volume * source->clip()->MonoAt(source->position_);
      if (!Step(*source, 1)) break;
    }
  }
  out_.resize(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    out_[n] = static_cast<std::int16_t>(std::lround(std::clamp(mix_[n], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
  }
  file_.Append(out_);
}

void AudioMixer::Advance(double seconds) {
  if (!(seconds > 0)) return;
  mixedTime_ += seconds;
  const auto target = static_cast<std::uint64_t>(std::llround(mixedTime_ * kFrequency));
  const std::size_t frames = target > mixedFrames_ ? static_cast<std::size_t>(target - mixedFrames_) : 0;
  mixedFrames_ = target;
  if (file_.isOpen()) {
    Render(frames);
  } else {
    for (const Handle<AudioSource>& voice : voices_) {
      if (AudioSource* source = voice.get(); source != nullptr && source->isPlaying()) {
        Step(*source, static_cast<double>(frames));
      }
    }
  }
  std::erase_if(voices_, [](const Handle<AudioSource>& voice) {
    AudioSource* source = voice.get();
    if (source != nullptr && source->isPlaying()) return false;
    if (source != nullptr) source->mixing_ = false;
    return true;
  });
}

}  // namespace platform
