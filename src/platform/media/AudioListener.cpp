/*
 * Awake registers a listener with the current mixer and FindAny asks that mixer for one, or
 * returns null without a mixer.
 */
#include "platform/media/AudioListener.h"

#include "platform/media/AudioMixer.h"

namespace platform {

std::shared_ptr<AudioListener> AudioListener::FindAny() {
  AudioMixer* mixer = AudioMixer::Current();
  return mixer ? mixer->AnyListener() : nullptr;
}

void AudioListener::Awake() {
  if (AudioMixer* mixer = AudioMixer::Current()) mixer->AddListener(*this);
}

}  // namespace platform
