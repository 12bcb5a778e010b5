// The whole road of a chat pack from the wire to the scripts: received bytes
// go through the chat session's receive queue in chunks (the first byte sets
// their size, 0 meaning empty chunks between), every pack that comes out is
// read as each kind of record the chat handler reads, every value read is
// turned into text as the log lines and the scripts do, and everything is
// dropped again. Whatever the bytes, this must neither crash, nor overflow
// the stack while freeing, nor grow without bound.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/ByteSocketHanler.h"
#include "net/ChatPackCutter.h"
#include "net/NChatInfo.h"
#include "net/NChatMsg.h"
#include "net/NChatNotify.h"
#include "net/NChatOnlineList.h"
#include "net/NRoomList.h"
#include "net/NDataPack.h"
#include "net/ReceiveQueue.h"
#include "platform/engine/Log.h"

namespace {

// Every value a record holds, as text; what one body expands to is bounded
// by the reader, so the texts are too (a number's text is longer than the 8
// bytes the bound counts it at, hence the margin).
void Texts(const NDataObject& record) {
  std::size_t total = 0;
  for (const auto& [key, value] : record.prop.Entries()) {
    total += value.ToString().size();
    if (const auto object = value.AsObject<ASObject>()) {
      for (std::size_t i = 0; i < object->Count(); ++i) total += object->ValueAt(i).ToString().size();
    }
  }
  total += record.ToString().size();
  if (total > 8 * AMFReader::kMaxExpandedBytes) __builtin_trap();
}

template <class Record, class... Args>
void ReadAs(const NDataPack& pack, Args... args) {
  auto record = std::make_shared<Record>(args...);
  const std::shared_ptr<ByteArray> body = pack.body();
  if (!body) return;
  body->SetPosition(0);
  try {
    record->readExternal(*body);
    Texts(*record);
    if (const auto list = record->GET("list", platform::Value()).AsList()) {
      for (const platform::Value& item : *list) {
        if (const auto element = item.AsObject<NDataObject>()) Texts(*element);
      }
    }
  } catch (const std::exception&) {
    // refused with its error, as the chat handler logs it
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetLevel(platform::LogLevel::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  ReceiveQueue<ChatPackCutter> queue({ByteSocketHanler::kMaxQueuedBytes, ByteSocketHanler::kMaxQueuedPacks});
  for (std::size_t at = 0; at < stream.size() && !queue.Broken();) {
    // Chunk size 0: one byte at a time, each after an empty chunk.
    if (chunk == 0) queue.Receive({});
    const std::size_t n = std::min(std::max<std::size_t>(chunk, 1), stream.size() - at);
    queue.Receive(stream.subspan(at, n));
    at += n;
    if (queue.Cost() > queue.limits().maxCost || queue.Size() > queue.limits().maxItems) __builtin_trap();
    while (std::optional<std::shared_ptr<NDataPack>> pack = queue.Pop()) {
      const NDataPack& p = **pack;
      ReadAs<NChatMsg>(p);
      ReadAs<NChatNotify>(p);
      ReadAs<NChatInfo>(p, NChatInfo::ToRead{});
      ReadAs<NChatOnlineList>(p);
      ReadAs<NRoomList>(p);
      (void)p.tostring();
    }
  }
  return 0;
}
