#include "platform/engine/ComponentClass.h"
#include "shell/ShellClasses.h"
#include "shell/SoundsManager.h"

namespace Lbind {

namespace {

// The music source as a record {clip, volume, pitch, loop, isPlaying}, or nil
// until music first plays.
platform::Value MusicSource(const SoundsManager& self) {
  const SoundsManager::MusicSource* source = self.musicsource();
  if (source == nullptr) return {};
  platform::ValueDict record;
  record.Set("clip", platform::Value(source->clip));
  record.Set("volume", platform::Value(source->volume));
  record.Set("pitch", platform::Value(source->pitch));
  record.Set("loop", platform::Value(source->loop));
  record.Set("isPlaying", platform::Value(source->isPlaying));
  return platform::Value(std::move(record));
}

}  // namespace

void DeclareSoundsManager(platform::ClassRegistry& registry) {
  platform::ComponentClass<SoundsManager>()
      .StaticField("_musicvol", &SoundsManager::_musicvol)
      .Field("background", &SoundsManager::background)
      .StaticProperty("instance", [] { return SoundsManager::instance(); })
      .Static("PlayBackGround", &SoundsManager::PlayBackGround)
      .Static("StopMusic", &SoundsManager::StopMusic)
      .Property("musicsource", &MusicSource)
      .Register(registry);
}

}  // namespace Lbind
