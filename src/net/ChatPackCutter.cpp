#include "net/ChatPackCutter.h"

#include <utility>

#include "core/Debuger.h"
#include "net/ByteArray.h"

namespace {

// A shared ownership block made with its object, and an allocation's header.
constexpr std::size_t kOwnership = 16;
constexpr std::size_t kAllocation = 16;

}  // namespace

const std::size_t ChatPackCutter::kPackBookkeeping = NDataProtocol::HEADER_SIZE + sizeof(NDataPack) + sizeof(ByteArray) +
                                                     2 * (kOwnership + kAllocation) + sizeof(Item) + sizeof(std::size_t);

std::size_t ChatPackCutter::Cost(const Item& pack) {
  const std::shared_ptr<ByteArray> body = pack ? pack->body() : nullptr;
  return kPackBookkeeping + (body ? body->GetBuffer().capacity() : 0);
}

std::optional<std::string> ChatPackCutter::Cut(std::span<const std::uint8_t> chunk, std::deque<Item>& packs) {
  buffer_.write(chunk);
  NDataProtocol::Cut cut = protocol_.cut(buffer_);
  for (const std::string& error : cut.errors) Debuger::LogWarning("Chat Socket Error" + error);
  for (std::shared_ptr<NDataPack>& pack : cut.packs) packs.push_back(std::move(pack));
  if (cut.broken) return std::string("a chat frame cannot be cut; dropping the connection");
  return std::nullopt;
}
