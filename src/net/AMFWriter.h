#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/MemoryStream.h"
#include "platform/runtime/Value.h"

class ASObject;
class ByteArray;
class ClassDefinition;
namespace platform {
class HeldTable;
}

// Encodes values as AMF3, in this client's dialect, into a byte stream's
// buffer. The encoding follows the value's kind: integers of any width as
// AMF3 integers inside 29 signed bits and as doubles beyond (an unsigned
// 32-bit one of 2^31 or more is an error), floats as doubles in the
// stream's byte order, texts as strings, lists as dense arrays,
// dictionaries as associative arrays, byte vectors and ByteArrays as byte
// arrays, dates as dates, ASObjects as objects, a script's table as the
// dense array of its sequence or else as an anonymous object of its
// entries; any other object is an error. Vectors and AMF3 dictionaries are
// never written.
//
// The reference tables belong to the one stream and are never cleared: a
// string, object or traits written before is written again as a reference.
// The traits of a typed ASObject are fixed, process-wide, by the first
// object of its type name written anywhere: later objects of that name are
// written with that member list (extra members are left out, a missing one
// is an error). The first 1024 type names are kept so; objects of further
// names get traits of their own each time.
class AMFWriter {
 public:
  static constexpr int kMaxDepth = 256;

  explicit AMFWriter(MemoryStream& stream);
  AMFWriter(const AMFWriter&) = delete;
  AMFWriter& operator=(const AMFWriter&) = delete;

  // 0 little-endian, anything else big-endian.
  int endian() const { return endian_; }
  void setEndian(int endian);

  // One value with its marker.
  void WriteAMF3Data(const platform::Value& value);
  // One U29 of the value's low 29 bits.
  void WriteAMF3IntegerData(std::int32_t value);
  // An AMF3 integer when the value fits 29 signed bits, else a double.
  void WriteAMF3Int(std::int64_t value);
  void WriteAMF3Double(double value);
  // An AMF3 string without marker; WriteAMF3String with it.
  void WriteAMF3UTF(std::string_view text);
  void WriteAMF3String(std::string_view text);
  void WriteAMF3Bool(bool value);
  void WriteAMF3Null();
  void WriteAMF3DateTime(platform::DateTime date);
  // The bodies after the marker: dense and associative arrays, byte arrays, objects.
  void WriteAMF3Array(const platform::Value& list);
  void WriteAMF3AssociativeArray(const platform::Value& dict);
  void WriteByteArray(const std::shared_ptr<ByteArray>& bytes);
  void WriteAMF3Object(const platform::Value& object);

  void WriteByte(std::uint8_t value) { stream_.WriteByte(value); }
  void WriteBytes(std::span<const std::uint8_t> bytes) { stream_.Write(bytes); }
  void WriteBoolean(bool value) { stream_.WriteByte(value ? 1 : 0); }
  void WriteShort(std::int32_t value) { Fixed(static_cast<std::uint16_t>(value), 2); }
  void WriteInt32(std::int32_t value) { Fixed(static_cast<std::uint32_t>(value), 4); }
  void WriteDouble(double value);
  void WriteFloat(float value);
  // A 16-bit byte count, then the UTF-8 bytes; a text over 65535 bytes is refused.
  void WriteUTF(std::string_view text);
  void WriteUTFBytes(std::string_view text);

 private:
  struct Seen {
    std::size_t index;
    std::weak_ptr<void> alive;  // a dead object's address may come back for another
  };
  void Fixed(std::uint64_t value, std::size_t width);
  void Write(const platform::Value& value);
  // The table index of a reference-kind instance written before, else adds
  // it and gives -1.
  std::int64_t Reference(const void* identity, std::weak_ptr<void> alive);
  void WriteReference(std::size_t index);
  void WriteLength(std::size_t length);
  void WriteBytesBody(std::span<const std::uint8_t> bytes);
  void WriteObjectBody(const std::shared_ptr<ASObject>& object);
  void WriteAnonymousTraits();
  void WriteScriptTable(const platform::HeldTable& table);
  void WriteScriptValue(const platform::Value& value);

  MemoryStream& stream_;
  int endian_ = 0;
  bool bigEndian_ = false;
  int depth_ = 0;
  std::size_t objectCount_ = 0;
  std::unordered_map<const void*, Seen> objects_;
  std::unordered_map<std::uint64_t, std::size_t> dates_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> strings_;
  std::size_t traitCount_ = 0;
  struct SeenTraits {
    std::size_t index;
    std::shared_ptr<const ClassDefinition> keep;  // so no other traits take its address
  };
  std::unordered_map<const ClassDefinition*, SeenTraits> traits_;
};
