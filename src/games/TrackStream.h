#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"

// A record cut short.
class EndOfStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A little-endian reader over a copy of an asset's bytes. Every read checks
// the bytes that remain and throws EndOfStreamError when they are too few.
class TrackReader : public platform::HostObject {
  PLATFORM_CLASS("TrackReader")

 public:
  explicit TrackReader(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos);
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  // The next byte without consuming it; -1 at the end.
  int PeekByte() const { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
  std::uint8_t ReadByte();
  std::int32_t ReadInt32();
  float ReadSingle();
  // Throws unless `count` items of `size` bytes each still fit.
  void Require(std::int64_t count, std::size_t size) const;

 private:
  void Need(std::size_t n) const;
  std::string bytes_;
  std::size_t pos_ = 0;
};

// A little-endian writer into a growing byte string.
class TrackWriter : public platform::HostObject {
  PLATFORM_CLASS("TrackWriter")

 public:
  void WriteByte(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void WriteInt32(std::int32_t v);
  void WriteSingle(float v);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};
