#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/AMFReader.h"
#include "net/AMFWriter.h"
#include "net/MemoryStream.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// Byte orders of a ByteArray's fixed-width numbers. (The scripts see them as
// LITTLE_ENDIAN and BIG_ENDIAN; in C++ those names are the C library's macros.)
enum class Endian : std::int32_t { LittleEndian = 0, BigEndian = 1 };

// Object encodings; the client reads and writes AMF3 only.
enum class ObjectEncoding : std::int32_t { AMF0 = 0, AMF3 = 3 };

// The chat protocol's in-memory byte stream: a growable buffer with one
// read/write position, fixed-width numbers in a selectable byte order
// (little-endian unless set otherwise), 16-bit-length UTF-8 texts, and whole
// AMF3 values read and written in place. Frame headers and bodies, chat
// records and the receive buffer are built on it. Its AMF3 reader and
// writer keep their reference tables for the stream's whole life.
//
// Used by one thread at a time; nothing in it is locked. Reads with too few
// bytes left throw EndOfStreamException.
class ByteArray : public platform::HostObject {
  PLATFORM_CLASS("ByteArray")

 public:
  ByteArray();
  // A copy of the bytes, positioned at the start.
  explicit ByteArray(std::vector<std::uint8_t> buffer);
  ByteArray(const ByteArray&) = delete;
  ByteArray& operator=(const ByteArray&) = delete;

  std::uint32_t Length() const { return static_cast<std::uint32_t>(stream_.Length()); }
  std::uint32_t Position() const { return static_cast<std::uint32_t>(stream_.Position()); }
  void SetPosition(std::uint32_t position) { stream_.SetPosition(position); }
  std::uint32_t BytesAvailable() const { return static_cast<std::uint32_t>(stream_.Available()); }

  // 0 little-endian, any other value big-endian.
  std::int32_t endian() const { return endian_; }
  void setEndian(std::int32_t endian);
  std::int32_t objectEncoding() const { return objectEncoding_; }
  void setObjectEncoding(std::int32_t encoding) { objectEncoding_ = encoding; }

  MemoryStream& memoryStream() { return stream_; }
  const MemoryStream& memoryStream() const { return stream_; }
  const std::vector<std::uint8_t>& GetBuffer() const { return stream_.Buffer(); }
  // All bytes, whatever the position.
  std::vector<std::uint8_t> ToArray() const { return stream_.Buffer(); }
  // All bytes as UTF-8, invalid sequences replaced.
  std::string ToString() const override;

  bool ReadBoolean() { return reader_.ReadBoolean(); }
  std::uint8_t ReadByte() { return reader_.ReadByte(); }
  std::uint8_t ReadUnsignedByte() { return reader_.ReadByte(); }
  std::int16_t ReadShort() { return reader_.ReadInt16(); }
  std::uint16_t ReadUnsignedShort() { return reader_.ReadUInt16(); }
  std::int32_t ReadInt() { return reader_.ReadInt32(); }
  std::uint32_t ReadUnsignedInt() { return static_cast<std::uint32_t>(reader_.ReadInt32()); }
  std::int64_t ReadInt64() { return reader_.ReadInt64(); }
  // Always least significant byte first, whatever the byte order says.
  std::uint64_t ReadUInt64();
  float ReadFloat() { return reader_.ReadFloat(); }
  double ReadDouble() { return reader_.ReadDouble(); }
  std::string ReadUTF() { return reader_.ReadString(); }
  std::string ReadUTFBytes(std::uint32_t length) { return reader_.ReadUTF(length); }
  // Copies up to length bytes into bytes from offset; how many it copied.
  std::size_t ReadBytes(std::span<std::uint8_t> bytes, std::uint32_t offset, std::uint32_t length);
  // Copies length bytes (0: all available) into target at offset on; the
  // target's position stays where it was.
  void ReadBytes(ByteArray& target, std::uint32_t offset = 0, std::uint32_t length = 0);
  // One AMF3 value.
  platform::Value ReadObject();

  void WriteBoolean(bool value) { writer_.WriteBoolean(value); }
  void WriteByte(std::uint8_t value) { writer_.WriteByte(value); }
  // bytes[offset] .. bytes[offset + length - 1]; nothing for a length of 0 or less.
  void WriteBytes(std::span<const std::uint8_t> bytes, std::uint32_t offset, std::int32_t length);
  void WriteBytes(std::span<const std::uint8_t> bytes) { writer_.WriteBytes(bytes); }
  void WriteDouble(double value) { writer_.WriteDouble(value); }
  void WriteFloat(float value) { writer_.WriteFloat(value); }
  void WriteInt(std::int32_t value) { writer_.WriteInt32(value); }
  void WriteUnsignedInt(std::uint32_t value) { writer_.WriteInt32(static_cast<std::int32_t>(value)); }
  // The low 16 bits.
  void WriteShort(std::int32_t value) { writer_.WriteShort(value); }
  // A 16-bit byte count and the UTF-8 bytes.
  void WriteUTF(std::string_view text) { writer_.WriteUTF(text); }
  void WriteUTFBytes(std::string_view text) { writer_.WriteUTFBytes(text); }
  // One AMF3 value.
  void WriteObject(const platform::Value& value);

  // The byte stream offers no compression: a known algorithm ("zlib",
  // "deflate") is NotSupportedException, any other name an invalid argument.
  // The bytes stay as they were.
  void Compress(std::string_view algorithm = "zlib");
  void Uncompress(std::string_view algorithm = "zlib");
  void Deflate() { Compress("deflate"); }
  void Inflate() { Uncompress("deflate"); }

 private:
  MemoryStream stream_;
  AMFReader reader_{stream_};
  AMFWriter writer_{stream_};
  std::int32_t endian_ = 0;
  std::int32_t objectEncoding_ = static_cast<std::int32_t>(ObjectEncoding::AMF3);
};
