#include "net/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "net/AmfxException.h"

const std::uint8_t* MemoryStream::Take(std::size_t n) {
  if (n == 0) return data_.data();  // the position may stand past the end
  if (Available() < n) {
    position_ = std::max(position_, data_.size());
    throw EndOfStreamException();
  }
  const std::uint8_t* at = data_.data() + position_;
  position_ += n;
  return at;
}

std::size_t MemoryStream::Read(std::uint8_t* out, std::size_t n) {
  const std::size_t count = std::min(n, Available());
  if (count > 0) std::memcpy(out, data_.data() + position_, count);
  position_ += count;
  return count;
}

std::uint8_t* MemoryStream::Reserve(std::size_t n) {
  if (position_ > kMaxLength || n > kMaxLength - position_) throw std::length_error("the byte stream would grow past 2 GiB");
  const std::size_t end = position_ + n;
  if (end > data_.size()) data_.resize(end);  // a gap before the position reads as zeros
  std::uint8_t* at = data_.data() + position_;
  position_ = end;
  return at;
}

void MemoryStream::Write(const std::uint8_t* bytes, std::size_t n) {
  if (n == 0) return;
  if (!data_.empty() && std::less_equal<>()(data_.data(), bytes) && std::less<>()(bytes, data_.data() + data_.size())) {
    const std::vector<std::uint8_t> copy(bytes, bytes + n);  // the stream's own bytes: growing may move them
    Write(copy.data(), copy.size());
    return;
  }
  if (position_ == data_.size() && n <= kMaxLength - position_) {
    data_.insert(data_.end(), bytes, bytes + n);
    position_ += n;
    return;
  }
  std::memmove(Reserve(n), bytes, n);
}

void MemoryStream::WriteByte(std::uint8_t byte) {
  if (position_ == data_.size() && position_ < kMaxLength) {
    data_.push_back(byte);
    ++position_;
    return;
  }
  *Reserve(1) = byte;
}

void MemoryStream::DiscardFront(std::size_t count) {
  count = std::min(count, data_.size());
  data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(count));
  position_ = position_ > count ? position_ - count : 0;
}

void MemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}
