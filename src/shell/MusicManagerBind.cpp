#include "platform/engine/ComponentClass.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/HeldTable.h"
#include "shell/MusicManager.h"
#include "shell/ShellClasses.h"

namespace Lbind {

namespace {

// A position crosses as a record {x = .., y = .., z = ..}; missing parts are 0.
platform::Vector3 PointFrom(const platform::Value& value) {
  const auto record = platform::HostForm(value).AsDict();
  if (!record) return {};
  return {static_cast<float>(record->Get("x").AsDouble()), static_cast<float>(record->Get("y").AsDouble()),
          static_cast<float>(record->Get("z").AsDouble())};
}

}  // namespace

// Added by name by the script starter, a layer below.
void DeclareMusicManager(platform::ClassRegistry& registry) {
  using M = MusicManager;
  using Clip = M::Clip;
  using platform::Value;
  platform::ComponentClass<MusicManager>()
      .Method("Add", &M::Add)
      .Method("Get", [](const M& self, const std::string& key) { return self.Get(key); })
      .Method("LoadAudioClip", &M::LoadAudioClip)
      .Method("CanPlayBackSound", &M::CanPlayBackSound)
      .Method("CanPlaySoundEffect", &M::CanPlaySoundEffect)
      .Method("PlayBacksound", &M::PlayBacksound)
      .Method("Play", [](M& self, const Clip& clip, const Value& at) { self.Play(clip, PointFrom(at)); })
      .Method("PlayMusic", [](M& self, const Clip& clip, const Value& at) { self.PlayMusic(clip, PointFrom(at)); })
      .Method("PlayMusic1", &M::PlayMusic1)
      .Method("PlayClipAtPoint", [](M& self, const Clip& clip, const Value& at, float volume) {
        return self.PlayClipAtPoint(clip, PointFrom(at), volume);
      })
      .Method("StopMusic", &M::StopMusic)
      .Register(registry);
}

}  // namespace Lbind
