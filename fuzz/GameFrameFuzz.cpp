// The game session's frame reader: received bytes go through its receive
// queue in chunks (the first byte sets their size, 0 meaning one byte at a
// time with an empty chunk before each), and what comes out must be exactly
// the frames of the stream, in order, byte for byte, up to the first length
// that cannot be framed, which breaks the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/BlackJackSocketHandler.h"
#include "net/FrameCutter.h"
#include "net/ReceiveQueue.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetLevel(platform::LogLevel::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  // The frames as the format defines them, walked from the start.
  std::vector<std::span<const std::uint8_t>> expected;
  bool breaks = false;
  std::size_t end = 0;  // where the last whole frame ends
  for (std::size_t at = 0; stream.size() - at >= 4;) {
    const auto length = static_cast<std::int32_t>(std::uint32_t{stream[at]} | std::uint32_t{stream[at + 1]} << 8 |
                                                  std::uint32_t{stream[at + 2]} << 16 | std::uint32_t{stream[at + 3]} << 24);
    if (length < 0 || length > FrameCutter::kMaxFrameBytes) {
      breaks = true;
      break;
    }
    if (stream.size() - at - 4 < static_cast<std::size_t>(length)) break;
    expected.push_back(stream.subspan(at + 4, static_cast<std::size_t>(length)));
    at += 4 + static_cast<std::size_t>(length);
    end = at;
  }

  ReceiveQueue<FrameCutter> queue({BlackJackSocketHandler::kMaxQueuedBytes, BlackJackSocketHandler::kMaxQueuedFrames});
  std::size_t next = 0;
  for (std::size_t at = 0; at < stream.size();) {
    if (chunk == 0) queue.Receive({});
    const std::size_t n = std::min(std::max<std::size_t>(chunk, 1), stream.size() - at);
    queue.Receive(stream.subspan(at, n));
    at += n;
    if (queue.Broken()) break;
    if (queue.Cost() > queue.limits().maxCost || queue.Size() > queue.limits().maxItems) __builtin_trap();
    while (std::optional<std::vector<std::uint8_t>> frame = queue.Pop()) {
      if (next >= expected.size() || !std::equal(frame->begin(), frame->end(), expected[next].begin(), expected[next].end())) {
        __builtin_trap();
      }
      ++next;
    }
  }
  if (queue.Broken() != breaks) __builtin_trap();
  // Unbroken, every whole frame came out and the rest waits as partial bytes.
  if (!breaks && (next != expected.size() || queue.Buffered() != stream.size() - end)) __builtin_trap();
  return 0;
}
