/*
 * Builds a sine tone as 16-bit samples and turns such samples into an Ogg Vorbis stream in memory.
 * Samples pass through the Vorbis analysis in small chunks; finished packets go into one Ogg
 * stream, whose pages are copied to the output bytes. The two steps share no state, so the encoder
 * takes samples from elsewhere too.
 */
#include "Tone.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace tone {

// At 44100 Hz each fade spans 220.5 samples. A tone shorter than both fades peaks below
// `amplitude`, because the smaller ramp wins. A negative length gives no samples.
std::vector<std::int16_t> Sine(int frequency, double hertz, double seconds, double amplitude) {
  const auto count = static_cast<std::size_t>(std::max(0.0, seconds) * frequency);
  const double fade = 0.005 * frequency;
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
    const double value = amplitude * edge * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / frequency);
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
  }
  return samples;
}

namespace {

// libogg owns the page memory and reuses it, so the bytes are copied before the next page is asked
// for.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(int frequency, const std::vector<std::int16_t>& samples, std::string* error) {
  std::vector<std::uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, frequency, 0.4f) != 0) {
    vorbis_info_clear(&info);
    if (error) *error = "the encoder refuses this sample rate";
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  // The three header packets must precede all audio, and flushing them lets audio start on a new
  // page.
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  constexpr std::size_t kChunk = 1024;
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    const std::size_t count = std::min(kChunk, samples.size() - at);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i) buffer[0][i] = static_cast<float>(samples[at + i]) / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page) != 0) ended = true;
        }
      }
    }
    // The empty chunk ends the loop even if no end page came out; the flush below writes what
    // remains.
    if (count == 0) ended = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // The info goes last because the analysis state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace tone
