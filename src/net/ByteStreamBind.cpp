#include <memory>

#include "net/ByteStream.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareByteStream(platform::ClassRegistry& registry) {
  platform::ClassBuilder<ByteStream>()
      .Constructor<>()
      .Constructor([](const std::shared_ptr<ByteArray>& baseBytes) { return std::make_shared<ByteStream>(baseBytes); })
      .Field("bytes", &ByteStream::bytes)
      .Method("write", [](ByteStream& self, const std::shared_ptr<ByteArray>& chunk, std::uint32_t offset,
                          std::uint32_t count) {
        if (chunk) self.write(chunk->ToArray(), offset, count);
      })
      .Method("available", &ByteStream::available)
      .Method("read", &ByteStream::read)
      .Method("readOver", &ByteStream::readOver)
      .Method("length", &ByteStream::length)
      .Method("init", &ByteStream::init)
      .Method("clean", &ByteStream::clean)
      .Register(registry);
}

}  // namespace Lbind
