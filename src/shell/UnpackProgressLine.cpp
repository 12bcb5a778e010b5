#include "shell/UnpackProgressLine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

namespace {

std::string Text(int percent, std::uint64_t files) {
  std::string text = "unpacking: " + std::to_string(percent) + "%";
  if (files != UnpackProgressLine::kUnknownFiles) text += " (" + std::to_string(files) + " files)";
  return text;
}

}  // namespace

UnpackProgressLine::UnpackProgressLine()
    : terminal_(::isatty(STDERR_FILENO) == 1 && platform::Log::Enabled(platform::LogLevel::Info)) {}

void UnpackProgressLine::Show(std::uint64_t position, std::uint64_t total, std::uint64_t files) {
  files_ = files;
  const int percent = total == 0 ? 100 : static_cast<int>(std::min(position, total) * 100 / total);
  if (terminal_) {
    if (percent == lastShown_) return;
    lastShown_ = percent;
    std::fprintf(stderr, "\r%s", Text(percent, files).c_str());
    std::fflush(stderr);
    return;
  }
  const int quarter = percent / 25;
  if (quarter == lastShown_) return;
  lastShown_ = quarter;
  platform::Log::Info(Text(percent, files));
}

void UnpackProgressLine::Finish() {
  if (terminal_) {
    std::fprintf(stderr, "\r%s\n", Text(100, files_).c_str());
    std::fflush(stderr);
    return;
  }
  if (lastShown_ != 4) platform::Log::Info(Text(100, files_));
}
