#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The samples of a decoded sound: 16-bit, channels interleaved.
struct DecodedAudio {
  int frequency = 0;  // frames per second
  int channels = 0;
  std::vector<std::int16_t> samples;  // frames * channels
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double length() const { return frequency > 0 ? static_cast<double>(frames()) / frequency : 0; }
};

struct AudioLimits {
  std::size_t maxBytes = std::size_t{64} << 20;          // encoded size
  std::size_t maxSamples = std::size_t{1} << 25;         // decoded samples, all channels (64 MiB)
  int maxChannels = 8;
  int minFrequency = 1000;
  int maxFrequency = 192000;
};

// Sound files from bytes: WAV (PCM of 8, 16, 24 or 32 bits, or 32-bit float;
// the sizes read from its header and checked against what the file holds)
// and Ogg Vorbis (stb_vorbis). The format is told by the bytes, not by a
// name. Safe on any thread.
class AudioDecoder {
 public:
  // The samples, or nothing with the reason in `error`.
  static std::optional<DecodedAudio> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                            const AudioLimits& limits = {});
};

}  // namespace platform
