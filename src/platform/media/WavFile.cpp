#include "platform/media/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kHeaderBytes = 44;
// A RIFF file holds at most 4 GiB; beyond that the header's sizes stop growing.
constexpr std::uint64_t kMaxData = 0xFFFFFFFFu - (kHeaderBytes - 8);

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Header(std::uint8_t* h, int frequency, int channels, std::uint64_t dataBytes) {
  const auto data = static_cast<std::uint32_t>(std::min(dataBytes, kMaxData));
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, data + static_cast<std::uint32_t>(kHeaderBytes - 8));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // integer PCM
  Put16(h + 22, static_cast<std::uint16_t>(channels));
  Put32(h + 24, static_cast<std::uint32_t>(frequency));
  Put32(h + 28, static_cast<std::uint32_t>(frequency * channels * 2));
  Put16(h + 32, static_cast<std::uint16_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}

}  // namespace

std::vector<std::uint8_t> WavFile::Encode(int frequency, int channels, std::span<const std::int16_t> samples) {
  std::vector<std::uint8_t> bytes(kHeaderBytes + samples.size() * 2);
  Header(bytes.data(), frequency, channels, samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    Put16(bytes.data() + kHeaderBytes + 2 * i, static_cast<std::uint16_t>(samples[i]));
  }
  return bytes;
}

bool WavFile::Open(const std::filesystem::path& path, int frequency, int channels, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  frequency_ = frequency;
  channels_ = channels;
  dataBytes_ = 0;
  failed_ = false;
  std::uint8_t header[kHeaderBytes];
  Header(header, frequency_, channels_, 0);
  failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
  return true;
}

void WavFile::Append(std::span<const std::int16_t> samples) {
  if (file_ == nullptr || samples.empty()) return;
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) Put16(bytes.data() + 2 * i, static_cast<std::uint16_t>(samples[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  dataBytes_ += bytes.size();
}

bool WavFile::Close() {
  if (file_ == nullptr) return !failed_;
  std::uint8_t header[kHeaderBytes];
  Header(header, frequency_, channels_, dataBytes_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
    failed_ = true;
  }
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace platform
