#include "shell/SoundsManager.h"

#include "platform/storage/Settings.h"

float SoundsManager::_musicvol = 1;
platform::Handle<SoundsManager> SoundsManager::instance_;

void SoundsManager::Awake() {
  if (instance_) return;
  instance_ = std::static_pointer_cast<SoundsManager>(shared_from_this());
  _musicvol = platform::Settings::Current().GetFloat("musicvol", 1);
  platform::Object::DontDestroyOnLoad(this);
}

void SoundsManager::PlayBackGround() {
  SoundsManager* self = instance();
  if (!self || self->background.empty()) return;
  MusicSource& source = self->musicsource_ ? *self->musicsource_ : self->musicsource_.emplace();
  source.clip = self->background;
  source.volume = _musicvol;
  source.loop = true;
  source.pitch = 1;
  source.isPlaying = true;
}

void SoundsManager::StopMusic() {
  SoundsManager* self = instance();
  if (self && self->musicsource_) self->musicsource_->isPlaying = false;
}
