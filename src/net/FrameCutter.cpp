#include "net/FrameCutter.h"

#include <algorithm>
#include <cstring>

bool FrameCutter::ReadLength(const std::uint8_t* head, std::int64_t& length, Result& result) {
  const std::uint32_t raw = std::uint32_t{head[0]} | std::uint32_t{head[1]} << 8 | std::uint32_t{head[2]} << 16 |
                            std::uint32_t{head[3]} << 24;
  length = static_cast<std::int32_t>(raw);
  if (length >= 0 && length <= kMaxFrameBytes) return true;
  result.broken = broken_ = true;
  result.badLength = badLength_ = length;
  return false;
}

FrameCutter::Result FrameCutter::Append(std::span<const std::uint8_t> chunk,
                                        std::deque<platform::ByteVector>& frames) {
  Result result;
  if (broken_) {
    result.broken = true;
    result.badLength = badLength_;
    return result;
  }
  // Nothing to copy: an empty chunk may come with no storage at all.
  if (chunk.empty()) return result;
  std::size_t at = 0;
  const std::size_t size = chunk.size();

  // First the frame that an earlier chunk began.
  if (headBytes_ > 0 && !inFrame_) {
    const std::size_t take = std::min(head_.size() - headBytes_, size);
    std::memcpy(head_.data() + headBytes_, chunk.data(), take);
    headBytes_ += take;
    at += take;
    if (headBytes_ < head_.size()) return result;
    std::int64_t length = 0;
    if (!ReadLength(head_.data(), length, result)) return result;
    headBytes_ = 0;
    inFrame_ = true;
    wanted_ = static_cast<std::size_t>(length);
    partial_.reserve(wanted_);
  }
  if (inFrame_) {
    const std::size_t take = std::min(wanted_ - partial_.size(), size - at);
    partial_.insert(partial_.end(), chunk.begin() + static_cast<std::ptrdiff_t>(at),
                    chunk.begin() + static_cast<std::ptrdiff_t>(at + take));
    at += take;
    if (partial_.size() < wanted_) return result;
    frames.push_back(std::move(partial_));
    partial_ = {};
    inFrame_ = false;
  }

  // Then whole frames straight from the chunk.
  while (size - at >= 4) {
    std::int64_t length = 0;
    if (!ReadLength(chunk.data() + at, length, result)) return result;
    const auto body = static_cast<std::size_t>(length);
    if (size - at - 4 < body) break;
    const std::uint8_t* start = chunk.data() + at + 4;
    frames.emplace_back(start, start + body);
    at += 4 + body;
  }

  // And the start of the next one.
  if (size - at >= 4) {
    std::int64_t length = 0;
    ReadLength(chunk.data() + at, length, result);  // known good: the loop above stopped on it
    inFrame_ = true;
    wanted_ = static_cast<std::size_t>(length);
    partial_.reserve(wanted_);
    partial_.assign(chunk.begin() + static_cast<std::ptrdiff_t>(at + 4), chunk.end());
  } else if (at < size) {
    headBytes_ = size - at;
    std::memcpy(head_.data(), chunk.data() + at, headBytes_);
  }
  return result;
}

std::optional<std::string> FrameCutter::Cut(std::span<const std::uint8_t> chunk,
                                            std::deque<platform::ByteVector>& frames) {
  const Result result = Append(chunk, frames);
  if (!result.broken) return std::nullopt;
  return "game frame length " + std::to_string(result.badLength) + " is out of range; dropping the connection";
}

void FrameCutter::Clear() {
  headBytes_ = 0;
  inFrame_ = false;
  wanted_ = 0;
  partial_ = {};
  broken_ = false;
  badLength_ = 0;
}
