#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

// A child process with its standard output and error captured, for tests that
// run the real executables.
class Subprocess {
 public:
  // Starts `argv[0]` with the arguments, the current environment plus `env` (NAME=value).
  Subprocess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  // Reads standard error until it holds `text`; false when the child closed it or time ran out.
  bool WaitForError(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
  void Signal(int signal);
  // The exit code (or 128 + signal), reading both streams to their end; nothing on time-out.
  std::optional<int> Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  bool Pump(std::chrono::steady_clock::time_point deadline);
  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
  std::optional<int> status_;
};

}  // namespace support
