#include "shell/MusicManager.h"

#include "core/Configs.h"
#include "core/Util.h"
#include "platform/engine/GameObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/storage/Settings.h"
#include "shell/SoundsManager.h"

void MusicManager::Add(const std::string& key, const Clip& value) {
  if (value && !sounds_.contains(key)) sounds_.emplace(key, value);
}

MusicManager::Clip MusicManager::Get(std::string_view key) const {
  auto it = sounds_.find(key);
  return it == sounds_.end() ? nullptr : it->second;
}

MusicManager::Clip MusicManager::LoadAudioClip(const std::string& path) {
  if (Clip kept = Get(path)) return kept;
  Clip clip = platform::AudioClip::Load(path);
  Add(path, clip);
  return clip;
}

bool MusicManager::CanPlayBackSound() const {
  return platform::Settings::Current().GetInt(Configs::AppPrefix + "BackSound", 1) == 1;
}

bool MusicManager::CanPlaySoundEffect() const {
  return platform::Settings::Current().GetInt(Configs::AppPrefix + "SoundEffect", 1) == 1;
}

MusicManager::Source MusicManager::OwnSource() const {
  return gameObject() != nullptr ? gameObject()->GetComponent<platform::AudioSource>() : nullptr;
}

void MusicManager::PlayBacksound(const std::string& name, bool canPlay) {
  Source source = OwnSource();
  if (!source) return;
  const Clip& current = source->clip();
  const bool same = current && name.find(current->name()) != std::string::npos;
  if (canPlay) {
    if (same) return;  // even when that clip has stopped
    source->SetLoop(true);
    source->SetClip(LoadAudioClip(name));
    source->Play();
    return;
  }
  source->Stop();
  source->SetClip(nullptr);
  Util::ClearMemory();
}

void MusicManager::PlayEffect(const Clip& clip, bool restartSame) {
  if (!clip || !CanPlaySoundEffect()) return;
  Source source = OwnSource();
  if (!source) return;
  if (!restartSame && source->isPlaying() && source->clip() && source->clip()->name() == clip->name()) return;
  source->SetClip(clip);
  source->SetVolume(SoundsManager::_soundvol);
  source->SetLoop(false);
  source->SetSpatialBlend(0);
  source->Play();
}

void MusicManager::Play(const Clip& clip, platform::Vector3 /*position*/) { PlayEffect(clip, false); }

void MusicManager::PlayMusic(const Clip& clip, platform::Vector3 /*position*/) { PlayEffect(clip, true); }

void MusicManager::PlayMusic1(const Clip& clip) {
  if (!clip || !CanPlaySoundEffect()) return;
  if (Source source = PlayClipAtPoint(clip, platform::Vector3::Zero(), SoundsManager::_soundvol)) {
    source->SetSpatialBlend(0);
  }
}

MusicManager::Source MusicManager::PlayClipAtPoint(const Clip& clip, platform::Vector3 position, float volume) {
  return platform::AudioSource::PlayClipAtPoint(clip, position, volume);
}

void MusicManager::StopMusic() {
  if (Source source = OwnSource()) {
    source->Stop();
    source->SetClip(nullptr);
  }
}
