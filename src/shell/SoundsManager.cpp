#include "shell/SoundsManager.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/storage/Settings.h"

float SoundsManager::_soundvol = 1;
float SoundsManager::_musicvol = 1;
int SoundsManager::soundsStep = 0;
SoundsManager::SoundsName SoundsManager::lastMusic = SoundsManager::SoundsName::MUTE;
platform::Handle<SoundsManager> SoundsManager::instance_;
std::shared_ptr<SoundsManager> SoundsManager::detached_;
bool SoundsManager::soundOpen_ = true;
bool SoundsManager::vibrateOpen_ = true;
std::optional<std::vector<platform::Handle<platform::AudioSource>>> SoundsManager::sounds_;
platform::Handle<platform::AudioSource> SoundsManager::soundsource_;
int SoundsManager::lastSlot_ = -1;
platform::Handle<platform::AudioSource> SoundsManager::musicsource_;
platform::Handle<platform::AudioListener> SoundsManager::mListener_;
std::map<SoundsManager::SoundsName, platform::Handle<platform::AudioSource>> SoundsManager::audios_;

namespace {

using platform::AudioSource;
using platform::Settings;

// The camera tagged "MainCamera", else the first camera in the scene.
std::shared_ptr<platform::Camera> FindCamera() {
  for (const auto& tagged : platform::GameObject::FindGameObjectsWithTag("MainCamera")) {
    if (auto camera = tagged->GetComponent<platform::Camera>()) return camera;
  }
  platform::Engine* engine = platform::Engine::Current();
  if (engine == nullptr) return nullptr;
  for (const auto& object : engine->world().objects()) {
    if (!object || !object->IsAlive()) continue;
    if (auto camera = object->GetComponent<platform::Camera>()) return camera;
  }
  return nullptr;
}

bool IsMusic(SoundsManager::SoundsName name) {
  return name == SoundsManager::SoundsName::HALL_BACK || name == SoundsManager::SoundsName::GAME_BACK;
}

}  // namespace

void SoundsManager::Awake() {
  if (instance_) return;
  instance_ = std::static_pointer_cast<SoundsManager>(shared_from_this());
  detached_.reset();
  // The most recent effect stays reachable when its ring goes.
  if (sounds_ && lastSlot_ >= 0) soundsource_ = (*sounds_)[static_cast<std::size_t>(lastSlot_)];
  lastSlot_ = -1;
  // At least one slot, so a count set to nothing still leaves a ring to play on.
  sounds_.emplace(static_cast<std::size_t>(std::max(1, maxSoundCount)));
  Settings& settings = Settings::Current();
  _soundvol = settings.GetFloat("soundvol", 1);
  soundOpen_ = settings.GetInt("soundOpen", 1) == 1;
  vibrateOpen_ = settings.GetInt("vibrateOpen", 1) == 1;
  _musicvol = settings.GetFloat("musicvol", 1);
  audios_.clear();
  platform::Object::DontDestroyOnLoad(this);
}

SoundsManager* SoundsManager::instance() {
  if (SoundsManager* registered = instance_.get()) return registered;
  if (!detached_) detached_ = std::make_shared<SoundsManager>();
  return detached_.get();
}

void SoundsManager::SetSoundOpen(bool open) {
  Settings::Current().SetInt("soundOpen", open ? 1 : 0);
  soundOpen_ = open;
}

void SoundsManager::SetVibrateOpen(bool open) {
  Settings::Current().SetInt("vibrateOpen", open ? 1 : 0);
  vibrateOpen_ = open;
}

std::vector<SoundsManager::Source> SoundsManager::sounds() {
  std::vector<Source> ring;
  if (sounds_) {
    for (const auto& slot : *sounds_) ring.push_back(slot.lock());
  }
  return ring;
}

SoundsManager::Source SoundsManager::soundsource() {
  return lastSlot_ >= 0 ? (*sounds_)[static_cast<std::size_t>(lastSlot_)].lock() : soundsource_.lock();
}
SoundsManager::Source SoundsManager::musicsource() { return musicsource_.lock(); }
std::shared_ptr<platform::AudioListener> SoundsManager::mListener() { return mListener_.lock(); }

SoundsManager::Source SoundsManager::audio(SoundsName name) {
  auto it = audios_.find(name);
  return it == audios_.end() ? nullptr : it->second.lock();
}

bool SoundsManager::FindListener() {
  if (mListener_) return true;
  std::shared_ptr<platform::AudioListener> listener = platform::AudioListener::FindAny();
  if (!listener) {
    if (auto camera = FindCamera()) listener = camera->gameObject()->AddComponent<platform::AudioListener>();
  }
  mListener_ = listener;
  return listener != nullptr;
}

SoundsManager::Source SoundsManager::MakeSource() { return mListener_->gameObject()->AddComponent<AudioSource>(); }

SoundsManager::Source SoundsManager::PlaySound(const Clip& clip, float volume, bool isloop, float pitch) {
  if (!soundOpen_) return nullptr;
  if (volume == -1.0f) volume = _soundvol;
  if (!clip || !sounds_ || !FindListener()) return nullptr;
  auto& ring = *sounds_;
  // The ring's own length, whatever maxSoundCount holds now.
  const int length = static_cast<int>(ring.size());
  const int slot = soundsStep >= 0 && soundsStep < length ? soundsStep : ((soundsStep % length) + length) % length;
  platform::Handle<AudioSource>& held = ring[static_cast<std::size_t>(slot)];
  if (!held) held = MakeSource();
  Source source = held.lock();
  lastSlot_ = slot;  // the source of the most recent effect, without holding it twice
  source->SetPitch(pitch);
  source->SetClip(clip);
  source->SetVolume(volume);
  source->SetLoop(isloop);
  source->Play();
  soundsStep = slot + 1 < length ? slot + 1 : 0;
  return source;
}

SoundsManager::Source SoundsManager::PlayMusic(const Clip& clip, float volume, bool isloop, float pitch) {
  if (!clip || !sounds_ || !FindListener()) return nullptr;
  if (!musicsource_) musicsource_ = MakeSource();
  Source source = musicsource_.lock();
  source->SetPitch(pitch);
  source->SetClip(clip);
  source->SetVolume(volume);
  source->SetLoop(isloop);
  source->Play();
  return source;
}

void SoundsManager::Stop() {
  if (Source source = soundsource()) source->Stop();
}

void SoundsManager::StopMusic() {
  if (Source source = musicsource_.lock()) source->Stop();
}

void SoundsManager::setSoundVolume(float vol) {
  Settings& settings = Settings::Current();
  settings.SetFloat("soundvol", vol);
  settings.Save();
  _soundvol = vol;
  if (!sounds_) return;
  for (const auto& slot : *sounds_) {
    if (slot) slot->SetVolume(vol);
  }
}

void SoundsManager::setMusicVolume(float vol) {
  Settings& settings = Settings::Current();
  settings.SetFloat("musicvol", vol);
  settings.Save();
  _musicvol = vol;
  if (musicsource_) musicsource_->SetVolume(vol);
  if (lastMusic != SoundsName::MUTE && !audios_.contains(lastMusic)) play(lastMusic, true);
}

void SoundsManager::PlayHallBg() {
  lastMusic = SoundsName::HALL_BACK;
  play(SoundsName::HALL_BACK, true);
}

void SoundsManager::stopHallBg() {
  stop(SoundsName::HALL_BACK);
  lastMusic = SoundsName::MUTE;
}

void SoundsManager::PlayGameBg() {
  lastMusic = SoundsName::GAME_BACK;
  play(SoundsName::GAME_BACK, true);
}

void SoundsManager::stopGameBg() {
  lastMusic = SoundsName::MUTE;
  stop(SoundsName::GAME_BACK);
}

void SoundsManager::PlayBackGround() { PlayMusic(instance()->background, _musicvol, true, 1); }

SoundsManager::Clip SoundsManager::ClipOf(SoundsName name) {
  const SoundsManager& self = *instance();
  switch (name) {
    case SoundsName::HALL_BACK: return self.hallbgs;
    case SoundsName::GAME_BACK: return self.gamebgs;
    case SoundsName::WIN_CHIP: return self.win;
    case SoundsName::LEVEL_UP: return self.levelup;
    case SoundsName::COLLECT_ALL: return self.collectAll;
    case SoundsName::KILL_ALL: return self.kilall;
    case SoundsName::TIME_NOTICE: return self.timeNotice;
    case SoundsName::MUTE:
    case SoundsName::FLY_CHIP: break;
  }
  return nullptr;
}

void SoundsManager::play(SoundsName name, bool isloop) {
  if (name == SoundsName::MUTE || name == SoundsName::FLY_CHIP) return;
  if (Source held = audio(name)) {
    // A held effect plays its own clip again, even when the ring has since
    // put another sound on its source; held music restarts as it stands.
    if (!IsMusic(name)) {
      Clip clip = ClipOf(name);
      if (!clip) return;
      held->SetPitch(1);
      held->SetClip(clip);
      held->SetVolume(_soundvol);
      held->SetLoop(isloop);
    }
    held->Play();
    return;
  }
  audios_.erase(name);
  if (IsMusic(name)) {
    if (_musicvol < 0.01f) return;
    audios_[name] = PlayMusic(ClipOf(name), _musicvol, isloop, 1);
  } else {
    if (_soundvol < 0.01f) return;
    audios_[name] = PlaySound(ClipOf(name), _soundvol, isloop, 1);
  }
}

void SoundsManager::stop(SoundsName name) {
  if (Source held = audio(name); held && held->enabled()) held->Stop();
  audios_.erase(name);
}

void SoundsManager::PlayEffect(Clip SoundsManager::*clip) { PlaySound(instance()->*clip, _soundvol, false, 1); }

void SoundsManager::PlayEntry(ClipSet SoundsManager::*set, int index) {
  const ClipSet& clips = instance()->*set;
  if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) return;
  PlaySound(clips[static_cast<std::size_t>(index)], _soundvol, false, 1);
}

void SoundsManager::PlayDrawn(ClipSet SoundsManager::*set, float share) {
  const ClipSet& clips = instance()->*set;
  if (clips.empty()) return;
  // Every clip of the set, the last one included, can be drawn.
  const int index = platform::Random::Range(0, static_cast<int>(clips.size()));
  PlaySound(clips[static_cast<std::size_t>(index)], share * _soundvol, false, 1);
}
