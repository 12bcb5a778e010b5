#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/AudioClip.h"
#include "platform/media/AudioMixer.h"

namespace shelltest {

// A clip of the given length at the mixer's rate: silence is enough where
// only what plays, and for how long, matters.
inline std::shared_ptr<platform::AudioClip> Clip(std::string name, double seconds = 1.0) {
  platform::DecodedAudio audio;
  audio.frequency = platform::AudioMixer::kFrequency;
  audio.channels = 1;
  audio.samples.assign(static_cast<std::size_t>(seconds * audio.frequency), 0);
  return std::make_shared<platform::AudioClip>(std::move(name), std::move(audio));
}

}  // namespace shelltest
