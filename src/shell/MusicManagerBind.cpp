#include "platform/engine/ComponentClass.h"
#include "shell/MusicManager.h"
#include "shell/ShellClasses.h"

namespace Lbind {

// Added by name by the script starter, a layer below.
void DeclareMusicManager(platform::ClassRegistry& registry) {
  platform::ComponentClass<MusicManager>()
      .Method("CanPlayBackSound", &MusicManager::CanPlayBackSound)
      .Method("CanPlaySoundEffect", &MusicManager::CanPlaySoundEffect)
      .Register(registry);
}

}  // namespace Lbind
