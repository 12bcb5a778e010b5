#include "net/AMFWriter.h"

#include <bit>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <utf8cpp/utf8.h>
#include <utility>
#include <vector>

#include "net/AMF3TypeCode.h"
#include "net/ASObject.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"
#include "net/ClassDefinition.h"
#include "platform/runtime/HeldTable.h"

namespace {

// Lengths, counts and reference indexes share the 28 bits a U29 header
// leaves beside its flag bit.
constexpr std::size_t kMaxU28 = (std::size_t{1} << 28) - 1;

class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > AMFWriter::kMaxDepth) {
      --depth_;
      throw AmfxException("the value nests deeper than " + std::to_string(AMFWriter::kMaxDepth) + " levels");
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// The traits of typed objects, by type name, for the whole process: the
// first object of a name written anywhere fixes its member list. Entries are
// never removed, so their addresses also serve as traits identities. Type
// names can come from the wire, so the cache holds a bounded number of them;
// past that, an object of a new name gets traits of its own each time.
constexpr std::size_t kMaxCachedTypes = 1024;

std::shared_ptr<const ClassDefinition> TypedTraits(const ASObject& object) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::shared_ptr<const ClassDefinition>> cache;
  const auto make = [&object] {
    std::vector<ClassMember> members;
    members.reserve(object.Count());
    for (std::size_t i = 0; i < object.Count(); ++i) members.push_back(ClassMember{object.KeyAt(i)});
    return std::make_shared<const ClassDefinition>(*object.TypeName(), std::move(members), false, false);
  };
  const std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(*object.TypeName()); it != cache.end()) return it->second;
  if (cache.size() >= kMaxCachedTypes) return make();
  return cache.emplace(*object.TypeName(), make()).first->second;
}

}  // namespace

AMFWriter::AMFWriter(MemoryStream& stream) : stream_(stream) {}

void AMFWriter::setEndian(int endian) {
  endian_ = endian;
  bigEndian_ = endian != 0;
}

void AMFWriter::Fixed(std::uint64_t value, std::size_t width) {
  std::uint8_t bytes[8];
  for (std::size_t i = 0; i < width; ++i) {
    const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
    bytes[bigEndian_ ? width - 1 - i : i] = byte;
  }
  stream_.Write(bytes, width);
}

void AMFWriter::WriteDouble(double value) { Fixed(std::bit_cast<std::uint64_t>(value), 8); }

void AMFWriter::WriteFloat(float value) { Fixed(std::bit_cast<std::uint32_t>(value), 4); }

void AMFWriter::WriteUTF(std::string_view text) {
  std::string valid;
  if (!utf8::is_valid(text.begin(), text.end())) {
    valid = utf8::replace_invalid(std::string(text));
    text = valid;
  }
  if (text.size() > 0xFFFF) throw AmfxException("a text of " + std::to_string(text.size()) + " UTF-8 bytes has no 16-bit length");
  Fixed(text.size(), 2);
  WriteUTFBytes(text);
}

void AMFWriter::WriteUTFBytes(std::string_view text) {
  std::string valid;
  if (!utf8::is_valid(text.begin(), text.end())) {
    valid = utf8::replace_invalid(std::string(text));
    text = valid;
  }
  stream_.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void AMFWriter::WriteAMF3IntegerData(std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value) & 0x1FFFFFFFu;
  std::uint8_t bytes[4];
  std::size_t n = 0;
  if (v < 0x80u) {
    bytes[n++] = static_cast<std::uint8_t>(v);
  } else if (v < 0x4000u) {
    bytes[n++] = static_cast<std::uint8_t>((v >> 7) | 0x80u);
    bytes[n++] = static_cast<std::uint8_t>(v & 0x7Fu);
  } else if (v < 0x200000u) {
    bytes[n++] = static_cast<std::uint8_t>((v >> 14) | 0x80u);
    bytes[n++] = static_cast<std::uint8_t>((v >> 7) | 0x80u);
    bytes[n++] = static_cast<std::uint8_t>(v & 0x7Fu);
  } else {
    bytes[n++] = static_cast<std::uint8_t>((v >> 22) | 0x80u);
    bytes[n++] = static_cast<std::uint8_t>((v >> 15) | 0x80u);
    bytes[n++] = static_cast<std::uint8_t>((v >> 8) | 0x80u);
    bytes[n++] = static_cast<std::uint8_t>(v & 0xFFu);
  }
  stream_.Write(bytes, n);
}

void AMFWriter::WriteAMF3Int(std::int64_t value) {
  if (value >= -(std::int64_t{1} << 28) && value <= (std::int64_t{1} << 28) - 1) {
    stream_.WriteByte(AMF3TypeCode::Integer);
    WriteAMF3IntegerData(static_cast<std::int32_t>(value));
  } else {
    WriteAMF3Double(static_cast<double>(value));
  }
}

void AMFWriter::WriteAMF3Double(double value) {
  stream_.WriteByte(AMF3TypeCode::Number);
  WriteDouble(value);
}

void AMFWriter::WriteAMF3Bool(bool value) {
  stream_.WriteByte(value ? AMF3TypeCode::BooleanTrue : AMF3TypeCode::BooleanFalse);
}

void AMFWriter::WriteAMF3Null() { stream_.WriteByte(AMF3TypeCode::Null); }

void AMFWriter::WriteLength(std::size_t length) {
  if (length > kMaxU28) throw AmfxException("a length of " + std::to_string(length) + " does not fit an AMF3 header");
  WriteAMF3IntegerData(static_cast<std::int32_t>((length << 1) | 1));
}

void AMFWriter::WriteReference(std::size_t index) {
  if (index > kMaxU28) throw AmfxException("reference " + std::to_string(index) + " does not fit an AMF3 header");
  WriteAMF3IntegerData(static_cast<std::int32_t>(index << 1));
}

void AMFWriter::WriteAMF3UTF(std::string_view text) {
  if (text.empty()) {
    stream_.WriteByte(0x01);  // the empty string never enters the table
    return;
  }
  if (auto it = strings_.find(text); it != strings_.end()) {
    WriteReference(it->second);
    return;
  }
  strings_.emplace(std::string(text), strings_.size());
  std::string valid;
  if (!utf8::is_valid(text.begin(), text.end())) {
    valid = utf8::replace_invalid(std::string(text));
    text = valid;
  }
  WriteLength(text.size());
  stream_.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void AMFWriter::WriteAMF3String(std::string_view text) {
  stream_.WriteByte(AMF3TypeCode::String);
  WriteAMF3UTF(text);
}

std::int64_t AMFWriter::Reference(const void* identity, std::weak_ptr<void> alive) {
  auto [it, added] = objects_.try_emplace(identity, Seen{objectCount_, alive});
  if (!added) {
    if (!it->second.alive.expired()) return static_cast<std::int64_t>(it->second.index);
    it->second = Seen{objectCount_, std::move(alive)};
  }
  ++objectCount_;
  return -1;
}

void AMFWriter::WriteAMF3DateTime(platform::DateTime date) {
  stream_.WriteByte(AMF3TypeCode::DateTime);
  if (!std::isfinite(date.millis) || std::fabs(date.millis) > 8.64e15) {
    throw AmfxException("a date outside the range of dates cannot be written");
  }
  // Whole milliseconds, cut toward zero (never -0); a date that goes out as
  // the same milliseconds as one written before is a reference.
  const double millis = static_cast<double>(static_cast<std::int64_t>(date.millis));
  auto [it, added] = dates_.try_emplace(std::bit_cast<std::uint64_t>(millis), objectCount_);
  if (!added) {
    WriteReference(it->second);
    return;
  }
  ++objectCount_;
  stream_.WriteByte(0x01);
  WriteDouble(millis);
}

void AMFWriter::WriteAMF3Array(const platform::Value& value) {
  const std::shared_ptr<platform::ValueList> list = value.AsList();
  if (!list) throw AmfxException("an array is expected");
  if (const std::int64_t index = Reference(list.get(), list); index >= 0) {
    WriteReference(static_cast<std::size_t>(index));
    return;
  }
  WriteLength(list->size());
  stream_.WriteByte(0x01);  // no named entries
  for (const platform::Value& item : *list) Write(item);
}

void AMFWriter::WriteAMF3AssociativeArray(const platform::Value& value) {
  const std::shared_ptr<platform::ValueDict> dict = value.AsDict();
  if (!dict) throw AmfxException("a dictionary is expected");
  if (const std::int64_t index = Reference(dict.get(), dict); index >= 0) {
    WriteReference(static_cast<std::size_t>(index));
    return;
  }
  stream_.WriteByte(0x01);  // no dense part
  for (const auto& [key, item] : *dict) {
    // The empty key ends the named entries: one inside would cut them short.
    if (key.text().empty()) throw AmfxException("a dictionary with an empty key cannot be written as AMF3");
    WriteAMF3UTF(key.text());
    Write(item);
  }
  stream_.WriteByte(0x01);
}

void AMFWriter::WriteBytesBody(std::span<const std::uint8_t> bytes) {
  WriteLength(bytes.size());
  stream_.Write(bytes);
}

void AMFWriter::WriteByteArray(const std::shared_ptr<ByteArray>& bytes) {
  if (!bytes) throw AmfxException("a byte array is expected");
  const std::shared_ptr<platform::HostObject> host = bytes;
  if (const std::int64_t index = Reference(host.get(), host); index >= 0) {
    WriteReference(static_cast<std::size_t>(index));
    return;
  }
  // The whole buffer, whatever its position (copied first: it may be this very stream).
  const std::vector<std::uint8_t> copy = bytes->ToArray();
  WriteBytesBody(copy);
}

void AMFWriter::WriteAMF3Object(const platform::Value& value) {
  const std::shared_ptr<platform::HostObject> host = value.AsObject();
  const auto object = std::dynamic_pointer_cast<ASObject>(host);
  if (!object) {
    throw AmfxException("no AMF3 encoding for " + (host ? std::string(host->ClassName()) : std::string(platform::Value::TypeName(value.type()))));
  }
  WriteObjectBody(object);
}

void AMFWriter::WriteObjectBody(const std::shared_ptr<ASObject>& object) {
  const std::shared_ptr<platform::HostObject> host = object;
  if (const std::int64_t index = Reference(host.get(), host); index >= 0) {
    WriteReference(static_cast<std::size_t>(index));
    return;
  }
  const bool typed = object->IsTypedObject();
  const std::shared_ptr<const ClassDefinition> traits = typed ? TypedTraits(*object) : nullptr;
  if (traits) {
    if (auto it = traits_.find(traits.get()); it != traits_.end()) {
      if (it->second.index > (kMaxU28 >> 1)) throw AmfxException("traits reference does not fit an AMF3 header");
      WriteAMF3IntegerData(static_cast<std::int32_t>((it->second.index << 2) | 1));
    } else {
      traits_.emplace(traits.get(), SeenTraits{traitCount_++, traits});
      const std::size_t count = traits->MemberCount();
      if (count > (kMaxU28 >> 3)) throw AmfxException("too many sealed members for an AMF3 header");
      WriteAMF3IntegerData(static_cast<std::int32_t>((count << 4) | 3));
      WriteAMF3UTF(traits->ClassName());
      for (const ClassMember& member : traits->Members()) WriteAMF3UTF(member.name);
    }
    for (const ClassMember& member : traits->Members()) {
      if (!object->ContainsKey(member.name)) {
        throw AmfxException(AmfText("Reflection_MemberNotFound", "ASObject[" + member.name + "]"));
      }
      Write(object->Get(member.name));
    }
    return;
  }
  // Anonymous: new dynamic traits every time.
  WriteAnonymousTraits();
  for (std::size_t i = 0; i < object->Count(); ++i) {
    const std::string& key = object->KeyAt(i);
    if (key.empty()) throw AmfxException("an object member with an empty name cannot be written as AMF3");
    WriteAMF3UTF(key);
    Write(object->ValueAt(i));
  }
  stream_.WriteByte(0x01);
}

void AMFWriter::WriteAnonymousTraits() {
  // They take a traits-table slot but are never referred to.
  ++traitCount_;
  WriteAMF3IntegerData((1 << 3) | 3);
  stream_.WriteByte(0x01);  // no class name
}

void AMFWriter::WriteScriptTable(const platform::HeldTable& table) { WriteScriptValue(table.Copy()); }

void AMFWriter::WriteScriptValue(const platform::Value& value) {
  // A script table's host form, nested tables included: a sequence is a
  // list, anything else keyed entries, which go out as an anonymous object
  // (as the chat records' objects do), keys by their text.
  if (const std::shared_ptr<platform::ValueList> list = value.AsList()) {
    DepthGuard depth(depth_);
    stream_.WriteByte(AMF3TypeCode::Array);
    // A table met twice in the copy is a reference the second time.
    if (const std::int64_t index = Reference(list.get(), list); index >= 0) {
      WriteReference(static_cast<std::size_t>(index));
      return;
    }
    WriteLength(list->size());
    stream_.WriteByte(0x01);  // no named entries
    for (const platform::Value& item : *list) WriteScriptValue(item);
    return;
  }
  if (const std::shared_ptr<platform::ValueDict> dict = value.AsDict()) {
    DepthGuard depth(depth_);
    stream_.WriteByte(AMF3TypeCode::Object);
    if (const std::int64_t index = Reference(dict.get(), dict); index >= 0) {
      WriteReference(static_cast<std::size_t>(index));
      return;
    }
    WriteAnonymousTraits();
    for (const auto& [key, item] : *dict) {
      if (key.text().empty()) throw AmfxException("an object member with an empty name cannot be written as AMF3");
      WriteAMF3UTF(key.text());
      WriteScriptValue(item);
    }
    stream_.WriteByte(0x01);
    return;
  }
  Write(value);
}

void AMFWriter::WriteAMF3Data(const platform::Value& value) { Write(value); }

void AMFWriter::Write(const platform::Value& value) {
  DepthGuard depth(depth_);
  using T = platform::Value::Type;
  switch (value.type()) {
    case T::None: WriteAMF3Null(); return;
    case T::Bool: WriteAMF3Bool(value.AsBool()); return;
    case T::Int8:
    case T::UInt8:
    case T::Int16:
    case T::UInt16:
    case T::Int32:
    case T::Int64: WriteAMF3Int(value.AsInt()); return;
    case T::UInt32:
      if (value.AsInt() > std::numeric_limits<std::int32_t>::max()) {
        throw AmfxException("Value was either too large or too small for an Int32.");
      }
      WriteAMF3Int(value.AsInt());
      return;
    case T::UInt64:
      // A script's integers come as 64 bits: inside 29 bits they are AMF3
      // integers like any other, beyond that doubles.
      if (value.AsInt() < 0) {
        WriteAMF3Double(value.AsDouble());  // above the signed 64-bit range
      } else {
        WriteAMF3Int(value.AsInt());
      }
      return;
    case T::Float:
    case T::Double: WriteAMF3Double(value.AsDouble()); return;
    case T::Text: WriteAMF3String(value.AsText()); return;
    case T::Bytes: {
      // Plain bytes go out as a new byte array each time: never a reference.
      stream_.WriteByte(AMF3TypeCode::ByteArray);
      ++objectCount_;
      const std::vector<std::uint8_t> copy = *value.AsBytes();
      WriteBytesBody(copy);
      return;
    }
    case T::Date: WriteAMF3DateTime(value.AsDate()); return;
    case T::List:
      stream_.WriteByte(AMF3TypeCode::Array);
      WriteAMF3Array(value);
      return;
    case T::Dict:
      stream_.WriteByte(AMF3TypeCode::Array);
      WriteAMF3AssociativeArray(value);
      return;
    case T::Object:
      if (auto object = value.AsObject<ASObject>()) {
        stream_.WriteByte(AMF3TypeCode::Object);
        WriteObjectBody(object);
      } else if (auto table = value.AsObject<platform::HeldTable>()) {
        WriteScriptTable(*table);
      } else if (auto bytes = value.AsObject<ByteArray>()) {
        stream_.WriteByte(AMF3TypeCode::ByteArray);
        WriteByteArray(bytes);
      } else {
        stream_.WriteByte(AMF3TypeCode::Object);
        WriteAMF3Object(value);  // refuses it, by name
      }
      return;
    case T::Callable:
      stream_.WriteByte(AMF3TypeCode::Object);
      throw AmfxException("no AMF3 encoding for a function");
  }
  throw AmfxException("no AMF3 encoding for this value");
}
