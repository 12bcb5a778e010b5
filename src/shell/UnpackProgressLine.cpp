#include "shell/UnpackProgressLine.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

UnpackProgressLine::UnpackProgressLine()
    : terminal_(::isatty(STDERR_FILENO) == 1 && platform::Log::Enabled(platform::LogLevel::Info)) {}

void UnpackProgressLine::Show(std::uint64_t position, std::uint64_t total, std::uint64_t files) {
  const int percent = total == 0 ? 100 : static_cast<int>(position * 100 / total);
  const std::string text = "unpacking: " + std::to_string(percent) + "% (" + std::to_string(files) + " files)";
  if (terminal_) {
    if (percent == lastShown_) return;
    lastShown_ = percent;
    std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    return;
  }
  const int quarter = percent / 25;
  if (quarter == lastShown_) return;
  lastShown_ = quarter;
  platform::Log::Info(text);
}

void UnpackProgressLine::Finish(std::uint64_t files) {
  if (terminal_) {
    std::fprintf(stderr, "\runpacking: 100%% (%llu files)\n", static_cast<unsigned long long>(files));
    std::fflush(stderr);
    return;
  }
  if (lastShown_ != 4) platform::Log::Info("unpacking: 100% (" + std::to_string(files) + " files)");
}
