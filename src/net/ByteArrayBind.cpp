#include <memory>
#include <stdexcept>
#include <string>

#include "net/ByteArray.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareByteArray(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Endian>("Endian")
      .Enum("LITTLE_ENDIAN", Endian::LittleEndian)
      .Enum("BIG_ENDIAN", Endian::BigEndian)
      .Register(registry);
  platform::ClassBuilder<ObjectEncoding>("ObjectEncoding")
      .Enum("AMF0", ObjectEncoding::AMF0)
      .Enum("AMF3", ObjectEncoding::AMF3)
      .Register(registry);
  platform::ClassBuilder<ByteArray>()
      .Constructor<>()
      .Constructor([](const platform::ByteVector& bytes) { return std::make_shared<ByteArray>(bytes); })
      .Property("Length", &ByteArray::Length)
      .Property("Position", &ByteArray::Position, &ByteArray::SetPosition)
      .Property("BytesAvailable", &ByteArray::BytesAvailable)
      .Property("endian", &ByteArray::endian, &ByteArray::setEndian)
      .Property("ObjectEncoding", &ByteArray::objectEncoding, &ByteArray::setObjectEncoding)
      .Method("GetBuffer", &ByteArray::ToArray)
      .Method("ToArray", &ByteArray::ToArray)
      .Method("ToString", &ByteArray::ToString)
      .Method("ReadBoolean", &ByteArray::ReadBoolean)
      .Method("ReadByte", &ByteArray::ReadByte)
      .Method("ReadBytes", [](ByteArray& self, ByteArray& target) { self.ReadBytes(target); })
      .Method("ReadBytes", [](ByteArray& self, ByteArray& target, std::uint32_t offset, std::uint32_t length) {
        self.ReadBytes(target, offset, length);
      })
      .Method("ReadDouble", &ByteArray::ReadDouble)
      .Method("ReadFloat", &ByteArray::ReadFloat)
      .Method("ReadInt", &ByteArray::ReadInt)
      .Method("ReadInt64", &ByteArray::ReadInt64)
      .Method("ReadObject", &ByteArray::ReadObject)
      .Method("ReadShort", &ByteArray::ReadShort)
      .Method("ReadUnsignedByte", &ByteArray::ReadUnsignedByte)
      .Method("ReadUnsignedInt", &ByteArray::ReadUnsignedInt)
      .Method("ReadUnsignedShort", &ByteArray::ReadUnsignedShort)
      .Method("ReadUInt64", &ByteArray::ReadUInt64)
      .Method("ReadUTF", &ByteArray::ReadUTF)
      .Method("ReadUTFBytes", &ByteArray::ReadUTFBytes)
      .Method("WriteBoolean", &ByteArray::WriteBoolean)
      .Method("WriteByte", &ByteArray::WriteByte)
      .Method("WriteBytes", [](ByteArray& self, const platform::ByteVector& bytes, std::uint32_t offset, std::int32_t length) {
        self.WriteBytes(bytes, offset, length);
      })
      .Method("WriteDouble", &ByteArray::WriteDouble)
      .Method("WriteFloat", &ByteArray::WriteFloat)
      .Method("WriteInt", &ByteArray::WriteInt)
      .Method("WriteObject", &ByteArray::WriteObject)
      .Method("WriteShort", &ByteArray::WriteShort)
      .Method("WriteUnsignedInt", &ByteArray::WriteUnsignedInt)
      .Method("WriteUTF", [](ByteArray& self, const platform::Value& text) {
        // nil is no text, which has no encoding (the empty text has one).
        if (!text.IsText()) throw std::invalid_argument("WriteUTF needs a text");
        self.WriteUTF(text.AsText());
      })
      .Method("WriteUTFBytes", &ByteArray::WriteUTFBytes)
      .Method("Compress", [](ByteArray& self) { self.Compress(); })
      .Method("Compress", [](ByteArray& self, const std::string& algorithm) { self.Compress(algorithm); })
      .Method("Uncompress", [](ByteArray& self) { self.Uncompress(); })
      .Method("Uncompress", [](ByteArray& self, const std::string& algorithm) { self.Uncompress(algorithm); })
      .Method("Deflate", &ByteArray::Deflate)
      .Method("Inflate", &ByteArray::Inflate)
      .Register(registry);
}

}  // namespace Lbind
