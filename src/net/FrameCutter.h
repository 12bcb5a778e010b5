#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

// Cuts a game server's reply stream into frames: each a 32-bit signed
// little-endian length L, then L bytes. Bytes that do not yet make a whole
// frame wait for the next chunk. A length below 0 or above kMaxFrameBytes
// cannot be framed: the stream is broken.
//
// Each received byte is copied once, into its frame: whole frames are cut
// straight from the chunk, and a frame split over chunks is collected in
// place until its last byte comes, so nothing already received is moved
// again. Not thread-safe: its owner locks it.
class FrameCutter {
 public:
  static constexpr std::int64_t kMaxFrameBytes = std::int64_t{16} << 20;
  // What a frame waiting in the session's queue takes besides its body:
  // its length prefix as received, the vector that holds it in the queue
  // and the allocation behind that vector.
  static constexpr std::size_t kFrameBookkeeping = 4 + sizeof(platform::ByteVector) + 24;

  // As the session's receive queue (ReceiveQueue.h) cuts with it.
  using Item = platform::ByteVector;
  static constexpr std::string_view kItems = "game frames";
  static std::size_t Cost(const Item& frame) { return frame.size() + kFrameBookkeeping; }

  struct Result {
    bool broken = false;
    std::int64_t badLength = 0;  // the length that broke the stream
  };

  // Appends one received chunk and adds every frame it completes to `frames`,
  // in order. Once broken, nothing more is cut until Clear(). An empty
  // chunk changes nothing.
  Result Append(std::span<const std::uint8_t> chunk, std::deque<platform::ByteVector>& frames);
  // Append, answering why the stream cannot be cut when it cannot.
  std::optional<std::string> Cut(std::span<const std::uint8_t> chunk, std::deque<platform::ByteVector>& frames);
  std::size_t Buffered() const { return buffered(); }
  // Bytes received and not yet cut into a frame.
  std::size_t buffered() const { return (inFrame_ ? head_.size() : headBytes_) + partial_.size(); }
  void Clear();

 private:
  // The length in a 4-byte head, or a broken result.
  bool ReadLength(const std::uint8_t* head, std::int64_t& length, Result& result);

  std::array<std::uint8_t, 4> head_{};
  std::size_t headBytes_ = 0;     // bytes of a split head received so far
  bool inFrame_ = false;          // the head is complete: collecting the body
  std::size_t wanted_ = 0;        // the body's length while collecting
  platform::ByteVector partial_;  // the body so far
  bool broken_ = false;
  std::int64_t badLength_ = 0;
};
