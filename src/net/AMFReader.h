#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ClassDefinition.h"
#include "net/MemoryStream.h"
#include "platform/runtime/Value.h"

// Decodes AMF3 values, in this client's dialect, from a byte stream's
// buffer. Departures from the published format: fixed-width numbers
// (doubles, date milliseconds, vector elements) follow the stream's byte
// order, little-endian unless set otherwise; typed objects decode as
// ASObjects carrying their class name (no class mapping), and externalizable
// objects, typed object vectors and dictionaries cannot be read. The
// reference tables belong to the one stream and are never cleared, so every
// value can refer to strings, objects and traits of values read before it.
//
// Everything from the wire is checked before it is used: a count or length
// against the bytes left, a reference against its table, nesting against
// kMaxDepth. Every failure is an exception to the caller; the position then
// stays where the failure happened.
//
// References make a value larger than its bytes, so what the values become
// is bounded too (an AmfxLimitException beyond): a finished value nests at
// most kMaxDepth containers deep also through references (freeing it, or
// turning it into text, descends that far), and all values read from one
// stream expand to at most kMaxExpandedBytes together, counting each text,
// byte array and container in full every time it is referred to.
//
// A reference back to a container still being read around it (a graph that
// holds itself) is kept as a weak link (Value::WeakLink, or an ASObject
// member's back reference), so the graph keeps its identity and is freed
// with its last outside holder.
class AMFReader {
 public:
  static constexpr int kMaxDepth = 256;
  // All the text-keyed dictionaries (arrays with named entries) read from
  // one stream hold at most this many entries together: filling one costs
  // a look-up per entry that grows with its size.
  static constexpr std::size_t kMaxDictionaryEntries = 4096;
  // The expanded size of everything read from one stream: four times the
  // largest chat body, so any body without references fits. A value counts
  // 8 bytes, a text, byte array or XML text its length besides, a member or
  // named entry its name's length besides, a container all it holds.
  static constexpr std::uint64_t kMaxExpandedBytes = std::uint64_t{64} << 20;

  explicit AMFReader(MemoryStream& stream);
  AMFReader(const AMFReader&) = delete;
  AMFReader& operator=(const AMFReader&) = delete;

  // 0 little-endian, anything else big-endian.
  int endian() const { return endian_; }
  void setEndian(int endian);

  // One marker byte and the value it introduces.
  platform::Value ReadAMF3Data();
  // The value for a marker already read.
  platform::Value ReadAMF3Data(std::uint8_t marker);

  std::uint8_t ReadByte() { return stream_.TakeByte(); }
  bool ReadBoolean() { return stream_.TakeByte() != 0; }
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(Fixed(2)); }
  std::uint16_t ReadUInt16() { return static_cast<std::uint16_t>(Fixed(2)); }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(Fixed(4)); }
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(Fixed(8)); }
  std::uint64_t ReadUint64() { return Fixed(8); }
  float ReadFloat();
  double ReadDouble();
  // A 16-bit byte count, then that many bytes of strict UTF-8.
  std::string ReadString();
  // length bytes of strict UTF-8.
  std::string ReadUTF(std::size_t length);

  // One U29, sign-extended from 29 bits.
  std::int32_t ReadAMF3IntegerData();
  std::int32_t ReadAMF3Int() { return ReadAMF3IntegerData(); }
  // An AMF3 string without its marker.
  std::string ReadAMF3String();

  // What the values read so far expand to, as kMaxExpandedBytes counts it.
  std::uint64_t ExpandedBytes() const { return expanded_; }

  std::size_t ObjectReferenceCount() const { return objects_.size(); }
  std::size_t StringReferenceCount() const { return strings_.size(); }
  std::size_t ClassReferenceCount() const { return traits_.size(); }

 private:
  enum class Kind : std::uint8_t { Date, XmlText, Bytes, List, Dict, IntVector, UIntVector, DoubleVector, ObjectVector, Object };
  // What a value read amounts to once finished.
  struct Shape {
    bool back = false;         // a reference to a container still being read around it
    std::uint32_t height = 0;  // containers nested in it, itself included
    std::uint64_t size = 0;    // its expanded size
  };
  struct Entry {
    platform::Value value;
    Kind kind;
    bool open;  // still being filled: a reference to it closes a cycle
    bool finished = false;  // read whole: a reference to a value that failed is refused
    std::uint32_t height = 0;
    std::uint64_t size = 0;
  };
  // The value for a marker and its shape.
  platform::Value Read(std::uint8_t marker, Shape& shape);
  platform::Value ReadElement(Shape& shape);
  // A value held by a container of `parent`'s shape: a reference back to
  // an open container becomes a weak link; height and size add up.
  platform::Value ReadHeld(Shape& parent);
  // One more finished container level or expanded size: refused beyond the bounds.
  void Grow(Shape& parent, const Shape& child) const;
  void AddSize(Shape& shape, std::uint64_t size) const;
  const Entry& Referred(std::int32_t header, Shape& shape) const;

  std::uint64_t Fixed(std::size_t width);
  std::int32_t Header();
  std::size_t Add(platform::Value value, Kind kind, bool open = false);
  void Finish(std::size_t slot, const Shape& shape);
  const Entry& Reference(std::int32_t header) const;
  std::shared_ptr<const ClassDefinition> ReadClassDefinition(std::int32_t handle);
  // The string's table entry (or the empty text), valid until the table grows.
  const platform::Value& StringEntry();
  platform::Value StringValue();
  // A name (member or entry key), counted into the shape of what holds it.
  platform::Value NameValue(Shape& holder);

  platform::Value ReadDate(Shape& shape);
  platform::Value ReadXml(Shape& shape);
  platform::Value ReadByteArray(Shape& shape);
  platform::Value ReadArray(Shape& shape);
  platform::Value ReadVector(Kind kind, std::size_t width, Shape& shape);
  platform::Value ReadObjectVector(Shape& shape);
  platform::Value ReadObject(Shape& shape);

  MemoryStream& stream_;
  int endian_ = 0;
  bool bigEndian_ = false;
  int depth_ = 0;
  std::size_t dictionaryEntries_ = 0;
  std::uint64_t expanded_ = 0;  // of the values finished at the top level
  std::vector<Entry> objects_;
  std::vector<platform::Value> strings_;
  std::vector<std::shared_ptr<const ClassDefinition>> traits_;
  platform::Value emptyText_{std::string()};
};
