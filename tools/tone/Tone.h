#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tone {

// A sine tone, mono 16-bit, with 5 ms fades at both ends so it starts and
// stops without a click.
std::vector<std::int16_t> Sine(int frequency, double hertz, double seconds, double amplitude);

// An Ogg Vorbis file of mono 16-bit samples (libvorbisenc, quality 0.4);
// empty with the reason in `error` when the encoder fails.
std::vector<std::uint8_t> EncodeVorbis(int frequency, const std::vector<std::int16_t>& samples,
                                       std::string* error = nullptr);

}  // namespace tone
