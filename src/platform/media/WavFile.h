#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

// 16-bit PCM WAV files: whole ones in memory, or written as they grow.
class WavFile {
 public:
  // A whole file of the samples (channels interleaved).
  static std::vector<std::uint8_t> Encode(int frequency, int channels, std::span<const std::int16_t> samples);

  // A file on disk that samples are appended to; its header gives the sizes
  // written so far once Close (or the destructor) runs.
  WavFile() = default;
  ~WavFile() { Close(); }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Creates (or truncates) the file; false with the reason in `error`.
  bool Open(const std::filesystem::path& path, int frequency, int channels, std::string* error = nullptr);
  bool isOpen() const { return file_ != nullptr; }
  void Append(std::span<const std::int16_t> samples);
  // Writes the sizes into the header and closes; false when a write failed.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  int frequency_ = 0;
  int channels_ = 0;
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
};

}  // namespace platform
