/*
 * Decodes WAV and Ogg Vorbis bytes into interleaved 16-bit samples. Decode checks the encoded
 * size, then picks DecodeWav or DecodeVorbis by the leading tags. Both work out frequency,
 * channels and sample count first and pass them through CheckShape before allocating, so a header
 * cannot ask for more memory than the limits allow. Failures return nothing and, when the caller
 * gave a string, put the reason there.
 */
#include "platform/media/AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace platform {

namespace {

std::optional<DecodedAudio> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

// Building the number byte by byte works at any alignment, and chunk fields have no guaranteed one
// in memory.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool Tagged(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  // The size test comes first, so a tag that would run past the end simply does not match.
  return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

bool CheckShape(int frequency, int channels, std::size_t samples, const AudioLimits& limits, std::string* error) {
  if (channels < 1 || channels > limits.maxChannels) {
    if (error) *error = "unsupported channel count " + std::to_string(channels);
    return false;
  }
  if (frequency < limits.minFrequency || frequency > limits.maxFrequency) {
    if (error) *error = "unsupported sample rate " + std::to_string(frequency);
    return false;
  }
  if (samples > limits.maxSamples) {
    if (error) *error = "too long: " + std::to_string(samples) + " samples";
    return false;
  }
  return true;
}

// One sample of `bits` bits (format 1 = integer PCM, 3 = float) as 16 bits.
std::int16_t ToShort(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, sizeof f);  // the file is little-endian, as is this machine
    // std::clamp would pass NaN through, and converting NaN to an integer is undefined.
    if (!(f == f)) f = 0;          // NaN
    return static_cast<std::int16_t>(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
  }
  switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 0 gives -32768 and 255
    // gives 32512.
    case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
    case 16: return static_cast<std::int16_t>(Le16(p));
    // Keeps the upper two of the three bytes and drops the lowest, p[0].
    case 24: return static_cast<std::int16_t>(p[1] | p[2] << 8);
    default: return static_cast<std::int16_t>(p[2] | p[3] << 8);  // 32: the top 16 bits
  }
}

std::optional<DecodedAudio> DecodeWav(std::span<const std::uint8_t> bytes, std::string* error,
                                      const AudioLimits& limits) {
  int format = 0, channels = 0, frequency = 0, bits = 0;
  bool haveFormat = false;
  // Skips the RIFF tag, its size field and the WAVE tag, whose presence Decode has checked.
  std::size_t at = 12;
  // A full 8-byte chunk header must fit, which also keeps the subtraction for remaining from
  // wrapping below zero.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = Le32(bytes.data() + at + 4);
    const std::size_t body = at + 8;
    const std::size_t remaining = bytes.size() - body;
    if (Tagged(bytes, at, "fmt ")) {
      // The fields read below end at byte 16 of the chunk body.
      if (size < 16 || size > remaining) return Fail(error, "WAV format chunk is cut short");
      const std::uint8_t* f = bytes.data() + body;
      format = Le16(f);
      channels = Le16(f + 2);
      // A rate above the int range is capped instead of turning negative.
      frequency = static_cast<int>(std::min<std::uint32_t>(Le32(f + 4), 0x7fffffff));
      bits = Le16(f + 14);
      // The sub-format code sits at byte 24 of the body, which a size of at least 40 guarantees to
      // be there.
      if (format == 0xFFFE && size >= 40) format = Le16(f + 24);  // extensible: the sub-format's code
      haveFormat = true;
    } else if (Tagged(bytes, at, "data")) {
      if (!haveFormat) return Fail(error, "WAV data before its format");
      const bool isFloat = format == 3;
      if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32)) {
        return Fail(error, "unsupported WAV encoding (format " + std::to_string(format) + ", " +
                               std::to_string(bits) + " bits)");
      }
      // Zero channels would make frameBytes zero and the division below invalid.
      if (channels < 1) return Fail(error, "unsupported channel count 0");
      const std::size_t frameBytes = static_cast<std::size_t>(bits / 8) * static_cast<std::size_t>(channels);
      // A writer that streamed may leave the size open (or too large): the
      // data is what the file holds.
      const std::size_t dataBytes = std::min<std::size_t>(size, remaining);
      // The division drops a trailing partial frame: 10 bytes of 16-bit stereo hold 2 frames of 4
      // bytes, and the last 2 bytes are ignored.
      const std::size_t frames = dataBytes / frameBytes;
      const std::size_t count = frames * static_cast<std::size_t>(channels);
      if (!CheckShape(frequency, channels, count, limits, error)) return std::nullopt;
      DecodedAudio audio;
      audio.frequency = frequency;
      audio.channels = channels;
      audio.samples.resize(count);
      const std::uint8_t* p = bytes.data() + body;
      for (std::size_t i = 0; i < count; ++i, p += bits / 8) audio.samples[i] = ToShort(p, bits, isFloat);
      return audio;
    }
    // Only a data chunk may claim more than the file holds; past any other such chunk there is
    // nothing left to find.
    if (size > remaining) break;
    // A chunk of 5 bytes is followed by one pad byte, so the next header starts 6 bytes after the
    // body began.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return Fail(error, haveFormat ? "WAV file without data" : "WAV file without a format");
}

std::optional<DecodedAudio> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string* error,
                                         const AudioLimits& limits) {
  int code = 0;
  // The deleter closes the decoder on every return below, including the failures.
  std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> file(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr), &stb_vorbis_close);
  if (!file) return Fail(error, "not a readable Ogg Vorbis stream (error " + std::to_string(code) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(file.get());
  // This counts samples per channel, that is frames, so it is multiplied by the channels for the
  // limit and the buffer.
  const std::size_t frames = stb_vorbis_stream_length_in_samples(file.get());
  const int channels = info.channels;
  const int frequency = static_cast<int>(std::min<unsigned>(info.sample_rate, 0x7fffffff));
  if (!CheckShape(frequency, channels, frames * static_cast<std::size_t>(std::max(channels, 1)), limits, error)) {
    return std::nullopt;
  }
  if (frames == 0) return Fail(error, "Ogg Vorbis stream of unknown or no length");
  DecodedAudio audio;
  audio.frequency = frequency;
  audio.channels = channels;
  audio.samples.resize(frames * static_cast<std::size_t>(channels));
  std::size_t done = 0;
  while (done < frames) {
    // Reads at most 65536 frames per call, which keeps want * channels well within an int.
    const int want = static_cast<int>(std::min<std::size_t>(frames - done, 1 << 16));
    // The size passed in counts shorts over all channels, while the result counts frames; done is
    // therefore kept in frames and scaled for the write position.
    const int got = stb_vorbis_get_samples_short_interleaved(
        file.get(), channels, audio.samples.data() + done * static_cast<std::size_t>(channels),
        want * channels);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done == 0) return Fail(error, "Ogg Vorbis stream without audio");
  // The stream may end before its stated length, so the unfilled tail is cut off instead of
  // staying as silence.
  audio.samples.resize(done * static_cast<std::size_t>(channels));
  return audio;
}

}  // namespace

std::optional<DecodedAudio> AudioDecoder::Decode(std::span<const std::uint8_t> bytes, std::string* error,
                                                 const AudioLimits& limits) {
  if (bytes.size() > limits.maxBytes) return Fail(error, "sound file too large");
  // WAVE is looked for at byte 8 because the RIFF size field lies between the two tags.
  if (Tagged(bytes, 0, "RIFF") && Tagged(bytes, 8, "WAVE")) return DecodeWav(bytes, error, limits);
  if (Tagged(bytes, 0, "OggS")) return DecodeVorbis(bytes, error, limits);
  return Fail(error, "neither a WAV nor an Ogg Vorbis file");
}

}  // namespace platform
