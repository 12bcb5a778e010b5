#include "app/ClientOptions.h"

#include <CLI/CLI.hpp>

namespace app {

namespace {

// A validator with a plain message, for flags that take a count or a duration.
CLI::Validator Positive(bool whole) {
  return CLI::Validator(
      [whole](std::string& text) -> std::string {
        try {
          std::size_t used = 0;
          const double value = whole ? static_cast<double>(std::stol(text, &used)) : std::stod(text, &used);
          if (used == text.size() && value > 0) return {};
        } catch (const std::exception&) {
        }
        return whole ? "'" + text + "' is not a positive whole number" : "'" + text + "' is not a positive number";
      },
      whole ? "POSITIVE WHOLE NUMBER" : "POSITIVE NUMBER");
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ClientOptions options;
  std::string level = "info";
  long frames = 0;
  double seconds = 0;

  CLI::App cli{"palvrenco: the social casino client, run headless on this machine"};
  cli.name("palvrenco");
  auto* framesOption =
      cli.add_option("--frames", frames, "Run this many frames, then quit")->check(Positive(true));
  auto* secondsOption =
      cli.add_option("--seconds", seconds, "Run this many seconds of real time, then quit")->check(Positive(false));
  cli.add_option("--data", options.dataDir, "The data folder (default: $XDG_DATA_HOME/palvrenco/)");
  cli.add_option("--package", options.packageDir, "The packaged folder (default: the built-in sample package)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--audio-out", options.audioOut,
                 "Mix what plays into this WAV file (mono, 44.1 kHz): this machine has no sound device");
  cli.add_option("--screenshot", options.screenshot, "Write the last frame to this file as PNG when the client stops");
  cli.add_option("--log-level", level, "debug, info, warning, error or off")
      ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));

  ParsedCommandLine parsed;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.message = cli.help();
    return parsed;
  } catch (const CLI::ParseError& error) {
    parsed.exitCode = 2;
    parsed.message = std::string("palvrenco: ") + error.what() + "\nRun with --help for the flags.\n";
    return parsed;
  }
  if (framesOption->count()) options.frames = frames;
  if (secondsOption->count()) options.seconds = seconds;
  platform::Log::ParseLevel(level, options.logLevel);
  parsed.options = options;
  return parsed;
}

}  // namespace app
