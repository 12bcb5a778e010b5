#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class AudioClip;

// A voice of the scene: plays its clip at its volume and pitch, once or
// looping, on the engine's mixer (AudioMixer), which keeps its time on the
// engine clock. A one-time sound ends after its clip's length divided by its
// pitch; switching the source off or destroying it stops it. The game's time
// scale does not change how fast a sound plays.
class AudioSource : public Behaviour {
  PLATFORM_CLASS("Engine.AudioSource")

 public:
  AudioSource() = default;
  // A copy (of a template) takes the settings, not the playing state.
  AudioSource(const AudioSource& other);

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops what was playing.
  void SetClip(const std::shared_ptr<AudioClip>& clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // kept within 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // kept within -3..3; below 0 the clip plays backwards
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0 fully two-dimensional .. 1 fully positional; kept within 0..1.
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);

  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  double time() const;

  // From the start of the clip (from its end at a negative pitch), cutting
  // off what was playing; nothing without a clip or while switched off.
  void Play();
  void Stop();

  // A new object "One shot audio" at the position with a fully positional
  // source playing the clip at the volume; the object is destroyed once the
  // clip has played (its length times the time scale, at least 0.01, in game
  // time). Null without a clip.
  static std::shared_ptr<AudioSource> PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                                      float volume = 1);

  void OnDisable() override { Stop(); }

 private:
  friend class AudioMixer;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  float spatialBlend_ = 0;
  bool playing_ = false;
  bool mixing_ = false;   // on the mixer's list of voices
  double position_ = 0;  // frames into the clip
};

}  // namespace platform
