#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "platform/runtime/Value.h"

// Cuts a game server's reply stream into frames: each a 32-bit signed
// little-endian length L, then L bytes. Bytes that do not yet make a whole
// frame wait for the next chunk. A length below 0 or above kMaxFrameBytes
// cannot be framed: the stream is broken.
//
// The bytes still waiting are read from an offset, so cutting a frame never
// moves the rest; they are moved down only once the consumed part is the
// larger one, and a chunk that arrives with nothing waiting is cut in place.
// Not thread-safe: its owner locks it.
class FrameCutter {
 public:
  static constexpr std::int64_t kMaxFrameBytes = std::int64_t{16} << 20;

  struct Result {
    bool broken = false;
    std::int64_t badLength = 0;  // the length that broke the stream
  };

  // Appends one received chunk and adds every frame it completes to `frames`,
  // in order. Once broken, nothing more is cut until Clear().
  Result Append(std::span<const std::uint8_t> chunk, std::deque<platform::ByteVector>& frames);
  // Bytes received and not yet cut into a frame.
  std::size_t buffered() const { return buffer_.size() - start_; }
  void Clear();

 private:
  // Cuts whole frames from the front of `bytes`; returns how many bytes it
  // consumed, or sets `result` when a length is out of range.
  static std::size_t Cut(std::span<const std::uint8_t> bytes, std::deque<platform::ByteVector>& frames,
                         Result& result);

  platform::ByteVector buffer_;
  std::size_t start_ = 0;  // the first byte of buffer_ not yet cut
  bool broken_ = false;
  std::int64_t badLength_ = 0;
};
