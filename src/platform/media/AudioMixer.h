#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/media/WavFile.h"

namespace platform {

class AudioListener;
class AudioSource;
class Engine;
class GameObject;

// The engine's sound: every playing source advanced once a frame by the
// frame's real (unscaled) time. It keeps a record of what was played, for
// tests and the debug log (one line a play: clip, source, volume), and on
// request mixes what plays into a mono 44.1 kHz WAV file, each source at its
// volume, pitch and loop, since this machine has no sound device. One per
// engine (an engine service).
class AudioMixer {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr std::size_t kKeptRecords = 4096;

  // One play of a source, as it started.
  struct Played {
    double time = 0;  // seconds of sound mixed when it started
    std::string clip;
    std::string source;  // the source's object
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float spatialBlend = 0;
  };

  // The current engine's mixer (made on first use), or null without an engine.
  static AudioMixer* Current();

  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // From now on, what plays is also written to the file (which is finished
  // when the mixer goes, with its engine); false with the reason in `error`.
  bool WriteTo(const std::filesystem::path& path, std::string* error = nullptr);
  // Finishes the file now; false when writing it failed.
  bool FinishFile();

  // Seconds of sound mixed since the mixer's first use.
  double time() const { return static_cast<double>(mixedFrames_) / kFrequency; }
  // The most recent plays, oldest first (the last kKeptRecords).
  const std::deque<Played>& played() const { return played_; }
  std::size_t playingCount() const;

  // Advances every playing source by this much time (the frame hook calls it).
  void Advance(double seconds);

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Due {
    Handle<GameObject> object;
    double at;
  };
  void Attach(Engine& engine);
  void Started(AudioSource& source);
  void Stopped(const AudioSource& source) const;
  void AddListener(AudioListener& listener);
  std::shared_ptr<AudioListener> AnyListener();
  void DestroyAfter(const std::shared_ptr<GameObject>& object, double gameSeconds);
  void DestroyDue(double now);
  void Render(std::size_t frames);
  static bool Step(AudioSource& source, double frames);

  bool attached_ = false;
  std::vector<Handle<AudioSource>> voices_;
  std::vector<Handle<AudioListener>> listeners_;
  std::vector<Due> due_;
  std::deque<Played> played_;
  std::uint64_t mixedFrames_ = 0;
  double mixedTime_ = 0;
  WavFile file_;
  std::vector<float> mix_;
  std::vector<std::int16_t> out_;
};

}  // namespace platform
