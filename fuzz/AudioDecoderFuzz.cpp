// Decodes sound files from arbitrary bytes, as clips from bundles and
// resources are read. Whatever decodes must be within the limits it was
// decoded under and hold whole frames.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/media/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::AudioLimits limits;
  limits.maxSamples = std::size_t{1} << 22;  // keep each run small
  auto audio = platform::AudioDecoder::Decode(std::span<const std::uint8_t>(data, size), nullptr, limits);
  if (!audio) return 0;
  if (audio->channels < 1 || audio->channels > limits.maxChannels || audio->samples.size() > limits.maxSamples ||
      audio->samples.size() % static_cast<std::size_t>(audio->channels) != 0) {
    std::abort();
  }
  return 0;
}
