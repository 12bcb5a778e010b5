#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A growable in-memory byte buffer with one read/write position, which may
// stand anywhere, also past the end. Reads consume from the position;
// writes overwrite or extend from it (a gap before it fills with zeros).
class MemoryStream {
 public:
  // The largest buffer a stream holds (lengths and positions are 32-bit on
  // the wire and in the scripts).
  static constexpr std::size_t kMaxLength = 0x7FFFFFFF;

  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

  std::size_t Length() const { return data_.size(); }
  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t Available() const { return position_ < data_.size() ? data_.size() - position_ : 0; }

  // The next n bytes, consumed. With fewer left the position moves to the
  // end of the data and EndOfStreamException is thrown.
  const std::uint8_t* Take(std::size_t n);
  std::uint8_t TakeByte() { return *Take(1); }
  // Copies up to n bytes and consumes them; how many it copied.
  std::size_t Read(std::uint8_t* out, std::size_t n);

  void Write(const std::uint8_t* bytes, std::size_t n);
  void Write(std::span<const std::uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  void WriteByte(std::uint8_t byte);

  const std::vector<std::uint8_t>& Buffer() const { return data_; }
  // Drops the first count bytes and moves the position back by as much.
  void DiscardFront(std::size_t count);
  void Clear();

 private:
  std::uint8_t* Reserve(std::size_t n);

  std::vector<std::uint8_t> data_;
  std::size_t position_ = 0;
};
