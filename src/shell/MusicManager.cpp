#include "shell/MusicManager.h"

#include "core/Configs.h"
#include "platform/storage/Settings.h"

bool MusicManager::CanPlayBackSound() const {
  return platform::Settings::Current().GetInt(Configs::AppPrefix + "BackSound", 1) == 1;
}

bool MusicManager::CanPlaySoundEffect() const {
  return platform::Settings::Current().GetInt(Configs::AppPrefix + "SoundEffect", 1) == 1;
}
