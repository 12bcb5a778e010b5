#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace platform {

// The ears of the scene. Headless: the mixer hears every source alike, so a
// listener only marks where the sound service puts its sources.
class AudioListener : public Behaviour {
  PLATFORM_CLASS("Engine.AudioListener")

 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other) : Behaviour(other) {}

  // The first listener alive in the current engine's scene, or null.
  static std::shared_ptr<AudioListener> FindAny();

  void Awake() override;
};

}  // namespace platform
