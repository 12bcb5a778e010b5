#include "platform/engine/ComponentClass.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/Texture2D.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"

namespace platform {

Vector3 PositionFrom(const Value& value) {
  const auto record = HostForm(value).AsDict();
  if (!record) return {};
  return {static_cast<float>(record->Get("x").AsDouble()), static_cast<float>(record->Get("y").AsDouble()),
          static_cast<float>(record->Get("z").AsDouble())};
}

void RegisterMediaClasses(ClassRegistry& registry) {
  ClassBuilder<Texture2D>()
      .Constructor([](int width, int height) { return std::make_shared<Texture2D>(width, height); })
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height)
      .Method("LoadImage", [](Texture2D& texture, const ByteVector& bytes) { return texture.LoadImage(bytes); })
      .Method("EncodeToPNG", &Texture2D::EncodeToPNG)
      .Register(registry);
  ClassBuilder<AudioClip>()
      .Property("name", [](const AudioClip& c) { return c.name(); },
                [](AudioClip& c, const std::string& name) { c.SetName(name); })
      .Property("length", [](const AudioClip& c) { return static_cast<float>(c.length()); })
      .Property("frequency", &AudioClip::frequency)
      .Property("channels", &AudioClip::channels)
      .Property("samples", [](const AudioClip& c) { return static_cast<int>(c.samples()); })
      .Register(registry);
  ComponentClass<AudioSource>()
      .Property("clip", [](const AudioSource& s) { return s.clip(); },
                [](AudioSource& s, const std::shared_ptr<AudioClip>& clip) { s.SetClip(clip); })
      .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
      .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
      .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
      .Property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::SetSpatialBlend)
      .Property("enabled", &AudioSource::enabled, &AudioSource::SetEnabled)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("time", [](const AudioSource& s) { return static_cast<float>(s.time()); })
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Static("PlayClipAtPoint",
              [](const std::shared_ptr<AudioClip>& clip, const Value& position, float volume) {
                return AudioSource::PlayClipAtPoint(clip, PositionFrom(position), volume);
              })
      .Static("PlayClipAtPoint",
              [](const std::shared_ptr<AudioClip>& clip, const Value& position) {
                return AudioSource::PlayClipAtPoint(clip, PositionFrom(position));
              })
      .Register(registry);
  ComponentClass<AudioListener>()
      .Property("enabled", &AudioListener::enabled, &AudioListener::SetEnabled)
      .Register(registry);
}

}  // namespace platform
