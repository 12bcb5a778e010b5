// Feeds arbitrary bytes to the chat frame cutter in chunks, as the socket
// does, and reads every frame's body as each kind of chat record. The first
// byte sets the chunk size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "net/ByteArray.h"
#include "net/ByteStream.h"
#include "net/ChatLogin.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatNotify.h"
#include "net/NChatOnlineList.h"
#include "net/NDataPack.h"
#include "net/NDataProtocol.h"
#include "net/NRoomInfo.h"
#include "net/NRoomList.h"

namespace {

template <class Record>
void ReadAs(const std::vector<std::uint8_t>& body) {
  auto record = std::make_shared<Record>();
  ByteArray bytes(body);
  try {
    record->readExternal(bytes);
    ByteArray out;
    record->writeExternal(out);
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = std::size_t{data[0]} + 1;
  const std::vector<std::uint8_t> stream(data + 1, data + size);

  const NDataProtocol protocol;
  ByteStream buffer;
  std::size_t fed = 0;
  std::size_t consumed = 0;  // offset in the stream of the buffer's read position
  while (fed < stream.size()) {
    const std::size_t n = std::min(chunk, stream.size() - fed);
    buffer.write(stream, fed, n);
    fed += n;
    const NDataProtocol::Cut cut = protocol.cut(buffer);
    const std::size_t after = fed - buffer.available();
    // Walk the headers of what was consumed: every frame not refused for
    // compression is one of the packs, in order, byte for byte.
    std::size_t at = consumed;
    std::size_t next = 0;
    while (at < after) {
      if (after - at < 8) __builtin_trap();
      const std::uint32_t length = static_cast<std::uint32_t>(stream[at + 4]) | (static_cast<std::uint32_t>(stream[at + 5]) << 8) |
                                   (static_cast<std::uint32_t>(stream[at + 6]) << 16) | (static_cast<std::uint32_t>(stream[at + 7]) << 24);
      const bool compressed = (stream[at + 3] & 0x08) != 0;
      if (!compressed) {
        if (next >= cut.packs.size()) __builtin_trap();
        const std::vector<std::uint8_t> frame = cut.packs[next++]->generate(false);
        if (frame.size() != 8 + std::size_t{length} ||
            !std::equal(frame.begin(), frame.end(), stream.begin() + static_cast<std::ptrdiff_t>(at))) {
          __builtin_trap();
        }
      }
      at += 8 + std::size_t{length};
    }
    if (at != after || next != cut.packs.size()) __builtin_trap();
    consumed = after;

    for (const auto& pack : cut.packs) {
      const std::vector<std::uint8_t> body = pack->body()->ToArray();
      ReadAs<ChatLogin>(body);
      ReadAs<NChatInfo>(body);
      ReadAs<NChatMsg>(body);
      ReadAs<NChatNotify>(body);
      ReadAs<NChatOnlineList>(body);
      ReadAs<NRoomInfo>(body);
      ReadAs<NRoomList>(body);
    }
    if (cut.broken) break;
  }
  return 0;
}
