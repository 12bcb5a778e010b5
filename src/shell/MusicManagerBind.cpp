#include "platform/engine/ComponentClass.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaClasses.h"
#include "shell/MusicManager.h"
#include "shell/ShellClasses.h"

namespace Lbind {

// Added by name by the script starter, a layer below.
void DeclareMusicManager(platform::ClassRegistry& registry) {
  using M = MusicManager;
  using Clip = M::Clip;
  using platform::PositionFrom;
  using platform::Value;
  platform::ComponentClass<MusicManager>()
      .Method("Add", &M::Add)
      .Method("Get", [](const M& self, const std::string& key) { return self.Get(key); })
      .Method("LoadAudioClip", &M::LoadAudioClip)
      .Method("CanPlayBackSound", &M::CanPlayBackSound)
      .Method("CanPlaySoundEffect", &M::CanPlaySoundEffect)
      .Method("PlayBacksound", &M::PlayBacksound)
      .Method("Play", [](M& self, const Clip& clip, const Value& at) { self.Play(clip, PositionFrom(at)); })
      .Method("PlayMusic", [](M& self, const Clip& clip, const Value& at) { self.PlayMusic(clip, PositionFrom(at)); })
      .Method("PlayMusic1", &M::PlayMusic1)
      .Method("PlayClipAtPoint", [](M& self, const Clip& clip, const Value& at, float volume) {
        return self.PlayClipAtPoint(clip, PositionFrom(at), volume);
      })
      .Method("StopMusic", &M::StopMusic)
      .Register(registry);
}

}  // namespace Lbind
