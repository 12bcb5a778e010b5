#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/AudioDecoder.h"
#include "platform/runtime/HostObject.h"

namespace platform {

// A sound held in memory: its name, its samples and its length in seconds.
class AudioClip final : public HostObject {
  PLATFORM_CLASS("Engine.AudioClip")

 public:
  AudioClip(std::string name, DecodedAudio audio);

  // A clip from a WAV or Ogg Vorbis file's bytes; null, with a logged error
  // naming the clip, when they cannot be read.
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::span<const std::uint8_t> bytes);
  // A clip from the built-in resources at `path` (tried as given, then with
  // ".ogg" and ".wav"), named after the path's last part without its
  // extension; null when there is no such resource (logged when it cannot be
  // read).
  static std::shared_ptr<AudioClip> Load(std::string_view path);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  double length() const { return audio_.length(); }
  int frequency() const { return audio_.frequency; }
  int channels() const { return audio_.channels; }
  std::size_t samples() const { return audio_.frames(); }  // frames, as the engine counts them
  const std::vector<std::int16_t>& data() const { return audio_.samples; }

  // The sound at a frame position (fractions interpolated), channels mixed
  // down, in -1..1; 0 outside the clip.
  float MonoAt(double frame) const;

  std::string ToString() const override { return name_ + " (Engine.AudioClip)"; }

 private:
  std::string name_;
  DecodedAudio audio_;
};

}  // namespace platform
