#include "games/TrackStream.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "games/RouletteTypes.h"

namespace roulette {

bool Approximately(float a, float b) {
  const float tolerance = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 8 * 1.17549435e-38f);
  return std::fabs(b - a) < tolerance;
}

}  // namespace roulette

void TrackReader::Need(std::size_t n) const {
  if (Remaining() < n) {
    throw EndOfStreamError("Unable to read beyond the end of the stream (" + std::to_string(n) + " bytes at " +
                           std::to_string(pos_) + " of " + std::to_string(bytes_.size()) + ")");
  }
}

void TrackReader::Require(std::int64_t count, std::size_t size) const {
  if (count < 0) throw EndOfStreamError("a negative count " + std::to_string(count) + " in a track record");
  if (static_cast<std::uint64_t>(count) > Remaining() / size) {
    throw EndOfStreamError("a count of " + std::to_string(count) + " records of " + std::to_string(size) +
                           " bytes, but only " + std::to_string(Remaining()) + " bytes remain");
  }
}

void TrackReader::Seek(std::size_t pos) {
  if (pos > bytes_.size()) throw EndOfStreamError("seek beyond the end of the stream");
  pos_ = pos;
}

std::uint8_t TrackReader::ReadByte() {
  Need(1);
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::int32_t TrackReader::ReadInt32() {
  Need(4);
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)]);
  pos_ += 4;
  return static_cast<std::int32_t>(v);
}

float TrackReader::ReadSingle() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32())); }

void TrackWriter::WriteInt32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void TrackWriter::WriteSingle(float v) { WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
