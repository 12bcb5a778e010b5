#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

// The clip-cache player on the "GameManager" object; the script starter adds
// it, kx.musicManager finds it. It loads clips from the built-in resources by
// path and keeps them, plays a looping background clip and effects on the
// audio source of its own object (which must carry one), and one-time
// positional sounds on objects of their own. Its two switches are saved
// settings under the app's prefix, 1 meaning on (the default); it only reads
// them. Effects play at the sound service's effect volume. Main thread only.
class MusicManager : public platform::GameBehaviour {
  PLATFORM_CLASS("MusicManager")

 public:
  using Clip = std::shared_ptr<platform::AudioClip>;
  using Source = std::shared_ptr<platform::AudioSource>;

  // Keeps the clip under the key, unless the key is taken or there is no clip.
  void Add(const std::string& key, const Clip& value);
  Clip Get(std::string_view key) const;
  // The kept clip, else the one loaded from the built-in resources at the
  // path, which is then kept; none (and nothing kept) when it cannot be had.
  Clip LoadAudioClip(const std::string& path);
  const std::map<std::string, Clip, std::less<>>& sounds() const { return sounds_; }

  // Configs.AppPrefix + "BackSound" is 1.
  bool CanPlayBackSound() const;
  // Configs.AppPrefix + "SoundEffect" is 1.
  bool CanPlaySoundEffect() const;

  // Starts the background clip at the resource path, looping, unless a clip
  // whose name the path contains is already on the source; with canPlay
  // false, stops the source, drops its clip and frees unused assets. The
  // "BackSound" switch is the caller's to test.
  void PlayBacksound(const std::string& name, bool canPlay);
  // An effect on the own source at the effect volume, two-dimensional; Play
  // leaves a clip of the same name that is playing alone, PlayMusic always
  // restarts. Both need the "SoundEffect" switch; the position is not used.
  void Play(const Clip& clip, platform::Vector3 position);
  void PlayMusic(const Clip& clip, platform::Vector3 position);
  // The clip as a one-time sound at the origin, made two-dimensional.
  void PlayMusic1(const Clip& clip);
  // A one-time positional sound on an object "One shot audio", destroyed when
  // it has played; not gated by the switch.
  Source PlayClipAtPoint(const Clip& clip, platform::Vector3 position, float volume);
  // Stops the own source and takes its clip off.
  void StopMusic();

 private:
  Source OwnSource() const;
  void PlayEffect(const Clip& clip, bool restartSame);

  std::map<std::string, Clip, std::less<>> sounds_;
};
