#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/ByteStream.h"
#include "net/NDataPack.h"
#include "net/NDataProtocol.h"

// The chat session's receive buffer and frame cutter, as its receive queue
// (ReceiveQueue.h) cuts with them: chunks are appended to the buffer and
// every whole pack is cut from it. A pack that cannot be made is skipped with
// a "Chat Socket Error" warning; a header that cannot be framed breaks the
// stream. Not thread-safe: the queue locks it.
class ChatPackCutter {
 public:
  using Item = std::shared_ptr<NDataPack>;
  static constexpr std::string_view kItems = "chat packs";
  // What a waiting pack takes besides its body: its header as received, the
  // pack and its body's byte stream (reader and writer with their tables),
  // their two shared ownership blocks and allocations, and the queue's slot.
  static const std::size_t kPackBookkeeping;

  static std::size_t Cost(const Item& pack);
  std::optional<std::string> Cut(std::span<const std::uint8_t> chunk, std::deque<Item>& packs);
  void Clear() { buffer_.clean(); }
  std::size_t Buffered() const { return buffer_.available(); }

 private:
  ByteStream buffer_;
  NDataProtocol protocol_;
};
