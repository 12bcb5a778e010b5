#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace app {

// What the command line asks of one run of the client.
struct ClientOptions {
  std::optional<long> frames;     // stop after this many frames
  std::optional<double> seconds;  // stop after this much real time
  std::string dataDir;            // empty: the default data folder
  std::string packageDir;         // empty: the built-in sample package
  std::string audioOut;           // empty: what plays is not written anywhere
  platform::LogLevel logLevel = platform::LogLevel::Info;
  std::string screenshot;         // write the last frame here as PNG when the client stops
};

// Either options to run with, or an exit code with the text to print
// (help on standard output with code 0; a usage error on standard error with code 2).
struct ParsedCommandLine {
  std::optional<ClientOptions> options;
  int exitCode = 0;
  std::string message;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
