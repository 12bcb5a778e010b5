#include "net/NDataProtocol.h"

#include <array>
#include <utility>

#include "net/ByteArray.h"
#include "net/ByteStream.h"
#include "net/NDataPack.h"

namespace {

struct Header {
  std::uint16_t type;
  std::uint16_t result;
  std::uint32_t length;
};

bool Peek(const ByteStream& buffer, Header& header) {
  std::array<std::uint8_t, NDataProtocol::HEADER_SIZE> bytes{};
  if (!buffer.peek(bytes)) return false;
  header.type = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  header.result = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
  header.length = static_cast<std::uint32_t>(bytes[4]) | (static_cast<std::uint32_t>(bytes[5]) << 8) |
                  (static_cast<std::uint32_t>(bytes[6]) << 16) | (static_cast<std::uint32_t>(bytes[7]) << 24);
  return true;
}

// Consumes the whole pack whose header was peeked.
std::shared_ptr<NDataPack> Take(ByteStream& buffer, const Header& header) {
  buffer.skip(NDataProtocol::HEADER_SIZE);
  std::shared_ptr<ByteArray> body = buffer.read(header.length, true);
  if ((header.result & NDataPack::kCompressedBit) != 0) body->Uncompress();  // refused: the pack is consumed
  return std::make_shared<NDataPack>(static_cast<std::int16_t>(header.type), static_cast<std::int16_t>(header.result),
                                     std::move(body));
}

// A header announcing more than any pack may have: nothing after it can be found again.
void RefuseOversized(const Header& header) {
  if (header.length > NDataProtocol::kMaxBodyLength) {
    throw BrokenStreamException("a chat pack announces a body of " + std::to_string(header.length) +
                                " bytes, above the limit of " + std::to_string(NDataProtocol::kMaxBodyLength));
  }
}

}  // namespace

bool NDataProtocol::exists(const ByteStream& buffer) const {
  Header header{};
  if (!Peek(buffer, header)) return false;
  // Never whole: such a pack is never waited for either (cut breaks the stream).
  if (header.length > kMaxBodyLength) return false;
  // Both sides are 64-bit: a length near 2^32 cannot wrap around.
  return std::uint64_t{buffer.available()} >= std::uint64_t{HEADER_SIZE} + header.length;
}

std::shared_ptr<NDataPack> NDataProtocol::next(ByteStream& buffer) const {
  if (!exists(buffer)) throw std::logic_error("no whole chat pack is buffered");
  Header header{};
  Peek(buffer, header);
  return Take(buffer, header);
}

NDataProtocol::Cut NDataProtocol::cut(ByteStream& buffer) const {
  Cut out;
  for (;;) {
    const std::uint32_t before = buffer.available();
    try {
      // One look at each header: whole, not yet whole, or never whole.
      Header header{};
      if (!Peek(buffer, header)) break;
      RefuseOversized(header);
      if (std::uint64_t{before} < std::uint64_t{HEADER_SIZE} + header.length) break;
      out.packs.push_back(Take(buffer, header));
    } catch (const BrokenStreamException& error) {
      out.broken = true;
      out.errors.emplace_back(error.what());
      break;
    } catch (const std::exception& error) {
      // Its header told its length, so the frames behind it are still found.
      out.errors.emplace_back(error.what());
      if (buffer.available() == before) {
        out.broken = true;  // nothing was consumed: cutting again would find it again
        break;
      }
    }
  }
  if (buffer.available() == 0) buffer.clean();
  return out;
}
