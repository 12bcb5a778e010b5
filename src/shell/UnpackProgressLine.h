#pragma once

#include <cstdint>

// The first-run unpack's progress for a person watching: on a terminal one
// line rewritten in place (percent, and files when known); otherwise a plain
// line at each quarter. Paths and contents are never shown.
class UnpackProgressLine {
 public:
  UnpackProgressLine();
  static constexpr std::uint64_t kUnknownFiles = ~std::uint64_t{0};

  void Show(std::uint64_t position, std::uint64_t total, std::uint64_t files = kUnknownFiles);
  // 100% with the last file count shown, ended with a new line on a terminal.
  void Finish();

 private:
  bool terminal_;
  int lastShown_ = -1;
  std::uint64_t files_ = kUnknownFiles;
};
