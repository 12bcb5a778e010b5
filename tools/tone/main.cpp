// palvrenco-tone: writes a sine tone as a WAV or Ogg Vorbis file (told by the
// output's extension), so packages and tests ship sounds the build makes.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "Tone.h"
#include "platform/media/WavFile.h"

// Returns 1 when encoding or writing fails and 2 for an unknown extension.
int main(int argc, char** argv) {
  double hertz = 440;
  double seconds = 1;
  double amplitude = 0.5;
  int frequency = 44100;
  std::string output;
  CLI::App cli{"palvrenco-tone: writes a sine tone as WAV or Ogg Vorbis"};
  // The limits bound the memory too: 600 s at 96000 samples per second is 57.6 million samples, or
  // 115.2 MB.
  cli.add_option("--hertz", hertz, "The tone's pitch")->check(CLI::Range(1.0, 20000.0));
  cli.add_option("--seconds", seconds, "Its length")->check(CLI::Range(0.01, 600.0));
  cli.add_option("--amplitude", amplitude, "0..1")->check(CLI::Range(0.0, 1.0));
  cli.add_option("--rate", frequency, "Samples per second")->check(CLI::Range(8000, 96000));
  cli.add_option("-o,--output", output, "The file: .wav or .ogg")->required();
  CLI11_PARSE(cli, argc, argv);

  const auto samples = tone::Sine(frequency, hertz, seconds, amplitude);
  std::vector<std::uint8_t> bytes;
  // The match is case-sensitive, so "tone.OGG" ends in the error branch.
  if (output.ends_with(".ogg")) {
    std::string error;
    bytes = tone::EncodeVorbis(frequency, samples, &error);
    if (bytes.empty()) {
      std::cerr << "palvrenco-tone: " << error << "\n";
      return 1;
    }
  } else if (output.ends_with(".wav")) {
    bytes = platform::WavFile::Encode(frequency, 1, samples);
  } else {
    std::cerr << "palvrenco-tone: the output must end in .wav or .ogg\n";
    return 2;
  }
  // Opened only once the bytes exist, so a wrong extension or a failed encode leaves an existing
  // file untouched.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors of buffered writes; a failed open shows up here as well.
  if (!out.flush()) {
    std::cerr << "palvrenco-tone: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
