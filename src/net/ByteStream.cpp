#include "net/ByteStream.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

ByteStream::ByteStream(std::shared_ptr<ByteArray> baseBytes)
    : bytes(baseBytes ? std::move(baseBytes) : std::make_shared<ByteArray>()) {}

void ByteStream::write(std::span<const std::uint8_t> chunk, std::size_t offset, std::size_t count) {
  if (offset >= chunk.size()) return;
  count = std::min(count, chunk.size() - offset);
  MemoryStream& stream = bytes->memoryStream();
  const std::size_t consumed = std::min(stream.Position(), stream.Length());
  if (consumed >= kCompactAt && consumed >= stream.Length() / 2) stream.DiscardFront(consumed);
  const std::size_t keep = stream.Position();
  stream.SetPosition(stream.Length());
  stream.Write(chunk.data() + offset, count);
  stream.SetPosition(keep);
}

std::shared_ptr<ByteArray> ByteStream::read(std::uint32_t count, bool move) {
  MemoryStream& stream = bytes->memoryStream();
  const std::size_t n = std::min<std::size_t>(count, stream.Available());
  if (n == 0) return std::make_shared<ByteArray>();
  const std::uint8_t* at = stream.Buffer().data() + stream.Position();
  auto out = std::make_shared<ByteArray>(std::vector<std::uint8_t>(at, at + n));
  if (move) stream.SetPosition(stream.Position() + n);
  return out;
}

bool ByteStream::peek(std::span<std::uint8_t> out) const {
  const MemoryStream& stream = bytes->memoryStream();
  if (stream.Available() < out.size()) return false;
  if (!out.empty()) std::memcpy(out.data(), stream.Buffer().data() + stream.Position(), out.size());
  return true;
}

void ByteStream::skip(std::uint32_t count) {
  MemoryStream& stream = bytes->memoryStream();
  stream.SetPosition(stream.Position() + std::min<std::size_t>(count, stream.Available()));
}
