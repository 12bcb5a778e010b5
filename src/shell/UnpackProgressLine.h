#pragma once

#include <cstdint>

// The first-run unpack's progress for a person watching: on a terminal one
// line rewritten in place (percent and files); otherwise a plain line at each
// quarter. Paths and contents are never shown.
class UnpackProgressLine {
 public:
  UnpackProgressLine();
  void Show(std::uint64_t position, std::uint64_t total, std::uint64_t files);
  // The last state, ended with a new line on a terminal.
  void Finish(std::uint64_t files);

 private:
  bool terminal_;
  int lastShown_ = -1;
};
