#include "net/FrameCutter.h"

std::size_t FrameCutter::Cut(std::span<const std::uint8_t> bytes, std::deque<platform::ByteVector>& frames,
                             Result& result) {
  std::size_t at = 0;
  while (bytes.size() - at >= 4) {
    const std::uint32_t raw = std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                              std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
    const auto length = static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
    if (length < 0 || length > kMaxFrameBytes) {
      result.broken = true;
      result.badLength = length;
      return at;
    }
    const auto size = static_cast<std::size_t>(length);
    if (bytes.size() - at - 4 < size) break;
    const auto* body = bytes.data() + at + 4;
    frames.emplace_back(body, body + size);
    at += 4 + size;
  }
  return at;
}

FrameCutter::Result FrameCutter::Append(std::span<const std::uint8_t> chunk,
                                        std::deque<platform::ByteVector>& frames) {
  Result result;
  if (broken_) {
    result.broken = true;
    result.badLength = badLength_;
    return result;
  }
  if (buffered() == 0) {
    // Nothing waiting: cut straight from the chunk and keep only its tail.
    buffer_.clear();
    start_ = 0;
    const std::size_t used = Cut(chunk, frames, result);
    if (!result.broken) buffer_.assign(chunk.begin() + static_cast<std::ptrdiff_t>(used), chunk.end());
  } else {
    buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
    start_ += Cut(std::span<const std::uint8_t>(buffer_).subspan(start_), frames, result);
    if (start_ == buffer_.size()) {
      buffer_.clear();
      start_ = 0;
    } else if (start_ > buffer_.size() - start_) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
      start_ = 0;
    }
  }
  if (result.broken) {
    broken_ = true;
    badLength_ = result.badLength;
  }
  return result;
}

void FrameCutter::Clear() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  start_ = 0;
  broken_ = false;
  badLength_ = 0;
}
