#pragma once

#include "platform/engine/Component.h"

// The music and effect player on the "GameManager" object; the script
// starter adds it, kx.musicManager finds it. Its two switches are saved
// settings under the app's prefix, 1 meaning on (the default).
class MusicManager : public platform::GameBehaviour {
  PLATFORM_CLASS("MusicManager")

 public:
  // Configs.AppPrefix + "BackSound" is 1.
  bool CanPlayBackSound() const;
  // Configs.AppPrefix + "SoundEffect" is 1.
  bool CanPlaySoundEffect() const;
};
