#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// The sound service: a component that a scene or template provides, with its
// clips assigned there, and static operations over the registered one (the
// first created; it keeps itself across scene loads). Main thread only.
//
// Until the media layer gives the client audio sources, the music source is
// a headless record of what it was last told to play.
class SoundsManager : public platform::GameBehaviour {
  PLATFORM_CLASS("SoundsManager")

 public:
  struct MusicSource {
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool isPlaying = false;
  };

  // Music volume 0..1, read from the saved "musicvol" at registration.
  static float _musicvol;

  // The background-music clip; empty when none is set.
  std::string background;

  // The registered component, or null.
  static SoundsManager* instance() { return instance_.get(); }

  // The background clip on the music source, looping, at _musicvol and pitch
  // 1 (the source is made on first use); nothing without a clip.
  static void PlayBackGround();
  // Stops the music source when there is one.
  static void StopMusic();

  // The music source; null until music first plays.
  const MusicSource* musicsource() const { return musicsource_ ? &*musicsource_ : nullptr; }

  void Awake() override;

 private:
  static platform::Handle<SoundsManager> instance_;
  std::optional<MusicSource> musicsource_;
};
