#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "net/ByteArray.h"
#include "platform/runtime/HostObject.h"

// The chat session's receive buffer: received chunks are appended at the
// end, frames are cut from the read position. Consumed bytes in front of the
// read position are dropped once they are both large and most of the
// buffer, so a connection whose chunks never end on a frame boundary does
// not keep everything it ever received.
class ByteStream : public platform::HostObject {
  PLATFORM_CLASS("ByteStream")

 public:
  // Wraps the given bytes, or a new empty ByteArray.
  explicit ByteStream(std::shared_ptr<ByteArray> baseBytes = nullptr);

  // Appends min(length of chunk - offset, count) bytes from offset at the
  // end; the read position stays where it was.
  void write(std::span<const std::uint8_t> chunk, std::size_t offset, std::size_t count);
  void write(std::span<const std::uint8_t> chunk) { write(chunk, 0, chunk.size()); }
  // Unread bytes.
  std::uint32_t available() const { return bytes->BytesAvailable(); }
  // min(count, available) bytes from the read position in a new ByteArray
  // (positioned at its start); the read position moves past them only when
  // move is set.
  std::shared_ptr<ByteArray> read(std::uint32_t count, bool move);
  // Copies the next out.size() bytes without consuming them; false when
  // fewer are buffered.
  bool peek(std::span<std::uint8_t> out) const;
  // Consumes up to count bytes.
  void skip(std::uint32_t count);
  // Everything from the read position on, as read(available(), move).
  std::shared_ptr<ByteArray> readOver(bool move) { return read(available(), move); }
  // The bytes held, read or not (those dropped from the front no longer count).
  std::uint32_t length() const { return bytes->Length(); }
  // Does nothing.
  void init() {}
  // Drops everything, read or not.
  void clean() { bytes = std::make_shared<ByteArray>(); }

  std::shared_ptr<ByteArray> bytes;

 private:
  static constexpr std::size_t kCompactAt = 64 * 1024;
};
