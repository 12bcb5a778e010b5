/*
 * Checks AudioDecoder on files built in memory: WAV headers laid out by hand through Put and Wav,
 * files from WavFile::Encode, and Ogg Vorbis from the tone helpers. One table pairs files with the
 * channels, frames and first sample they must give; another pairs them with limits under which
 * decoding must fail and leave a reason. The last test also sends bytes through
 * AudioClip::FromBytes, where a failure becomes a null clip and an error in the log.
 */
#include "platform/media/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tone.h"
#include "platform/media/AudioClip.h"
#include "platform/media/WavFile.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first, as WAV fields need: 8000 in four bytes becomes 40 1F 00 00 in hex.
void Put(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV file as a writer other than ours lays it out: any format code and
// sample width, optional chunks before the data, and a data size that may
// claim more than the file holds.
Bytes Wav(int format, int channels, int rate, int bits, const Bytes& data, bool extraChunk = false,
          std::uint32_t claimedData = 0) {
  Bytes out = {'R', 'I', 'F', 'F'};
  // The RIFF size stays 0 although the cases below expect success, so the decoder has to find its
  // chunks without relying on it.
  Put(out, 0, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  if (extraChunk) {
    out.insert(out.end(), {'L', 'I', 'S', 'T'});
    // The size says 3 but four bytes follow, since chunks are padded to an even length. A reader
    // that skips just 3 lands on the pad byte and misses the format chunk.
    Put(out, 3, 4);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size, padded
  }
  out.insert(out.end(), {'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, static_cast<std::uint32_t>(format), 2);
  Put(out, static_cast<std::uint32_t>(channels), 2);
  Put(out, static_cast<std::uint32_t>(rate), 4);
  Put(out, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  Put(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
  Put(out, static_cast<std::uint32_t>(bits), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  // A claimed size of 0 means "use the real size", so this helper cannot claim an empty data chunk
  // over real data.
  Put(out, claimedData != 0 ? claimedData : static_cast<std::uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(AudioDecoderTest, WavEncodingsDecodeToSixteenBitsWithTheirTrueLength) {
  float half = 0.5f;
  Bytes floatHalf(4);
  std::memcpy(floatHalf.data(), &half, 4);
  struct Case {
    const char* what;
    Bytes file;
    int channels;
    std::size_t frames;
    std::int16_t first;
  };
  // The expected first samples follow from scaling to 16 bits. Eight-bit WAV is unsigned around
  // 128, so 192 gives (192 - 128) << 8 = 16384. The 24-bit sample 0x200011 keeps its upper 16
  // bits, 0x2000. The float 0.5 gives 0.5 x 32767 = 16383.5, cut to 16383.
  const std::vector<Case> cases = {
      {"8-bit", Wav(1, 1, 8000, 8, {192, 64}), 1, 2, 64 << 8},
      {"16-bit stereo", Wav(1, 2, 22050, 16, {0x00, 0x40, 0x00, 0xC0}), 2, 1, 0x4000},
      {"24-bit", Wav(1, 1, 48000, 24, {0x11, 0x00, 0x20}), 1, 1, 0x2000},
      {"32-bit", Wav(1, 1, 48000, 32, {0, 0, 0x00, 0x30}), 1, 1, 0x3000},
      {"float", Wav(3, 1, 44100, 32, floatHalf), 1, 1, 16383},
      {"a chunk before the format", Wav(1, 1, 8000, 16, {0x10, 0x00}, true), 1, 1, 0x10},
      {"data size left open by a streaming writer", Wav(1, 1, 8000, 16, {1, 0, 2, 0}, false, 0xFFFFFFFF), 1, 2, 1},
      {"a half frame at the end is dropped", Wav(1, 1, 8000, 16, {5, 0, 9}), 1, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto audio = AudioDecoder::Decode(c.file, &error);
    // An ASSERT, because the lines after it dereference the result.
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->channels, c.channels);
    EXPECT_EQ(audio->frames(), c.frames);
    EXPECT_EQ(audio->samples.front(), c.first);
  }

  const auto tone = tone::Sine(44100, 440, 1.5, 0.5);
  auto ours = AudioDecoder::Decode(WavFile::Encode(44100, 1, tone));
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->samples, tone);
  EXPECT_DOUBLE_EQ(ours->length(), 1.5);
}

TEST(AudioDecoderTest, OggVorbisDecodesThroughStbVorbisWithItsTrueLength) {
  const auto tone = tone::Sine(22050, 440, 0.75, 0.5);
  std::string error;
  const Bytes ogg = tone::EncodeVorbis(22050, tone, &error);
  ASSERT_FALSE(ogg.empty()) << error;
  auto audio = AudioDecoder::Decode(ogg, &error);
  ASSERT_TRUE(audio) << error;
  EXPECT_EQ(audio->frequency, 22050);
  EXPECT_EQ(audio->channels, 1);
  EXPECT_EQ(audio->frames(), tone.size());
  // 0.75 s at 22050 Hz is 16537.5 samples, which no whole number of frames can match, hence a
  // tolerance of one sample.
  EXPECT_NEAR(audio->length(), 0.75, 1.0 / 22050);
  // Lossy, but the same tone: most of its energy lines up with the original.
  double dot = 0, self = 0;
  for (std::size_t i = 0; i < tone.size(); ++i) {
    dot += static_cast<double>(tone[i]) * audio->samples[i];
    self += static_cast<double>(tone[i]) * tone[i];
  }
  // The ratio is 1 for an identical signal and falls towards 0 when the decoded tone is shifted by
  // a quarter period or unrelated, so it catches misalignment that the frame count cannot.
  EXPECT_GT(dot / self, 0.9);
}

TEST(AudioDecoderTest, BadFilesAreRefusedWithAReasonAndBecomeNoClip) {
  const auto tone = tone::Sine(8000, 440, 0.1, 0.5);
  const Bytes good = WavFile::Encode(8000, 1, tone);
  Bytes ogg = tone::EncodeVorbis(22050, tone::Sine(22050, 440, 0.2, 0.5));
  Bytes cutOgg(ogg.begin(), ogg.begin() + 60);
  Bytes badOgg = ogg;
  // The first 40 bytes stay intact, including the OggS mark at the start, so the file still looks
  // like Ogg and has to fail further in.
  for (std::size_t i = 40; i < badOgg.size(); ++i) badOgg[i] = static_cast<std::uint8_t>(i * 31);
  struct Case {
    const char* what;
    Bytes file;
    AudioLimits limits;
  };
  // The good file holds 0.1 s x 8000 = 800 samples, or 1600 bytes of sound, so it exceeds either
  // cap of 100.
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"not a sound", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, {}},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 30), {}},
      {"no data chunk", Bytes(good.begin(), good.begin() + 36), {}},
      {"data before the format",
       {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 2, 0, 0, 0, 1, 0},
       {}},
      {"compressed WAV", Wav(2, 1, 8000, 4, {1, 2}), {}},
      {"no channels", Wav(1, 0, 8000, 16, {1, 2}), {}},
      {"absurd rate", Wav(1, 1, 5000000, 16, {1, 2}), {}},
      {"longer than the cap", good, AudioLimits{.maxSamples = 100}},
      {"larger than the cap", good, AudioLimits{.maxBytes = 100}},
      {"Ogg cut short", cutOgg, {}},
      {"Ogg with a damaged body", badOgg, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioDecoder::Decode(c.file, &error, c.limits));
    EXPECT_FALSE(error.empty());
  }

  support::LogCapture log;
  // Picks the file cut inside the header by its position, so a row inserted above it in the table
  // changes what is tested here.
  EXPECT_EQ(AudioClip::FromBytes("broken", cases[2].file), nullptr);
  EXPECT_TRUE(log.Contains("audio: cannot read the clip broken: "));
  EXPECT_EQ(log.lines().front().level, LogLevel::Error);
  auto clip = AudioClip::FromBytes("tone", good);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_DOUBLE_EQ(clip->length(), 0.1);
}

}  // namespace
}  // namespace platform
