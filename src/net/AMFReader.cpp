#include "net/AMFReader.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <utf8cpp/utf8.h>
#include <utility>

#include "net/AMF3TypeCode.h"
#include "net/ASObject.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"
#include "net/XmlDocument.h"

namespace {

// Counts one level of nesting for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > AMFReader::kMaxDepth) {
      --depth_;
      throw AmfxException("AMF3 values nest deeper than " + std::to_string(AMFReader::kMaxDepth) + " levels");
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Marks a table entry as being filled until the container is done, or left.
// By index: the table grows, and moves, while the container is read.
template <class Table>
class OpenEntry {
 public:
  OpenEntry(Table& table, std::size_t slot) : table_(table), slot_(slot) { table_[slot_].open = true; }
  ~OpenEntry() { table_[slot_].open = false; }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;

 private:
  Table& table_;
  std::size_t slot_;
};

std::string Utf8Strict(const std::uint8_t* bytes, std::size_t length) {
  const char* begin = reinterpret_cast<const char*>(bytes);
  if (!utf8::is_valid(begin, begin + length)) throw AmfxException("the text is not valid UTF-8");
  return std::string(begin, length);
}

}  // namespace

AMFReader::AMFReader(MemoryStream& stream) : stream_(stream) {}

void AMFReader::setEndian(int endian) {
  endian_ = endian;
  bigEndian_ = endian != 0;
}

std::uint64_t AMFReader::Fixed(std::size_t width) {
  const std::uint8_t* bytes = stream_.Take(width);
  std::uint64_t value = 0;
  if (bigEndian_) {
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  } else {
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
  }
  return value;
}

float AMFReader::ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(Fixed(4))); }

double AMFReader::ReadDouble() { return std::bit_cast<double>(Fixed(8)); }

std::string AMFReader::ReadString() { return ReadUTF(ReadUInt16()); }

std::string AMFReader::ReadUTF(std::size_t length) {
  if (length == 0) return {};
  return Utf8Strict(stream_.Take(length), length);
}

std::int32_t AMFReader::ReadAMF3IntegerData() {
  std::uint32_t value = 0;
  int i = 0;
  for (; i < 3; ++i) {
    const std::uint8_t byte = stream_.TakeByte();
    value = (value << 7) | (byte & 0x7Fu);
    if ((byte & 0x80u) == 0) break;
  }
  if (i == 3) value = (value << 8) | stream_.TakeByte();
  // Sign-extend from bit 28.
  if ((value & 0x10000000u) != 0) value |= 0xE0000000u;
  return static_cast<std::int32_t>(value);
}

std::int32_t AMFReader::Header() {
  const std::int32_t header = ReadAMF3IntegerData();
  if (header < 0) throw AmfxException("an AMF3 length or reference is negative");
  return header;
}

std::size_t AMFReader::Add(platform::Value value, Kind kind, bool open) {
  objects_.push_back(Entry{std::move(value), kind, open});
  return objects_.size() - 1;
}

const AMFReader::Entry& AMFReader::Reference(std::int32_t header) const {
  const auto index = static_cast<std::size_t>(header >> 1);
  if (index >= objects_.size()) {
    throw AmfxException("AMF3 object reference " + std::to_string(index) + " is outside the table of " +
                        std::to_string(objects_.size()));
  }
  return objects_[index];
}

const platform::Value& AMFReader::StringEntry() {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const auto index = static_cast<std::size_t>(header >> 1);
    if (index >= strings_.size()) {
      throw AmfxException("AMF3 string reference " + std::to_string(index) + " is outside the table of " +
                          std::to_string(strings_.size()));
    }
    return strings_[index];
  }
  const auto length = static_cast<std::size_t>(header >> 1);
  if (length == 0) return emptyText_;
  strings_.emplace_back(Utf8Strict(stream_.Take(length), length));
  return strings_.back();
}

platform::Value AMFReader::StringValue() { return StringEntry(); }

std::string AMFReader::ReadAMF3String() { return StringEntry().AsText(); }

platform::Value AMFReader::ReadAMF3Data() { return ReadAMF3Data(stream_.TakeByte()); }

platform::Value AMFReader::ReadAMF3Data(std::uint8_t marker) {
  bool back = false;
  return Read(marker, &back);
}

platform::Value AMFReader::ReadElement(bool* back) { return Read(stream_.TakeByte(), back); }

platform::Value AMFReader::ReadListElement() {
  bool back = false;
  platform::Value value = ReadElement(&back);
  // A list cannot hold a weak link; a list or dictionary that contains one
  // of its own holders is refused rather than leaked.
  if (back) throw AmfxException("an AMF3 array refers back to a value that contains it");
  return value;
}

platform::Value AMFReader::Read(std::uint8_t marker, bool* back) {
  DepthGuard depth(depth_);
  switch (marker) {
    case AMF3TypeCode::Undefined:
    case AMF3TypeCode::Null: return {};
    case AMF3TypeCode::BooleanFalse: return false;
    case AMF3TypeCode::BooleanTrue: return true;
    case AMF3TypeCode::Integer: return ReadAMF3IntegerData();
    case AMF3TypeCode::Number: return ReadDouble();
    case AMF3TypeCode::String: return StringValue();
    case AMF3TypeCode::Xml2:
    case AMF3TypeCode::Xml: return ReadXml();
    case AMF3TypeCode::DateTime: return ReadDate();
    case AMF3TypeCode::Array: return ReadArray(back);
    case AMF3TypeCode::Object: return ReadObject(back);
    case AMF3TypeCode::ByteArray: return ReadByteArray();
    case AMF3TypeCode::IntVector: return ReadVector(Kind::IntVector, 4);
    case AMF3TypeCode::UIntVector: return ReadVector(Kind::UIntVector, 4);
    case AMF3TypeCode::NumberVector: return ReadVector(Kind::DoubleVector, 8);
    case AMF3TypeCode::ObjectVector: return ReadObjectVector(back);
    case AMF3TypeCode::Dictionary: throw UnexpectedAMF();
    default: throw AmfxException("no AMF3 value has the marker " + std::to_string(marker));
  }
}

platform::Value AMFReader::ReadDate() {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    if (entry.kind != Kind::Date) throw AmfxException("an AMF3 date refers to an entry that is not a date");
    return entry.value;
  }
  // Milliseconds since 1970-01-01 UTC: one instant, shown in local time by whoever shows it.
  platform::Value date(platform::DateTime{ReadDouble()});
  Add(date, Kind::Date);
  return date;
}

platform::Value AMFReader::ReadXml() {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    return XmlDocument::Parse(entry.kind == Kind::XmlText ? entry.value.AsText() : std::string());
  }
  std::string text = ReadUTF(static_cast<std::size_t>(header >> 1));
  Add(platform::Value(text), Kind::XmlText);
  return XmlDocument::Parse(std::move(text));
}

platform::Value AMFReader::ReadByteArray() {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    return entry.kind == Kind::Bytes ? entry.value : platform::Value();
  }
  const auto length = static_cast<std::size_t>(header >> 1);
  const std::uint8_t* bytes = stream_.Take(length);
  platform::Value value(std::make_shared<ByteArray>(std::vector<std::uint8_t>(bytes, bytes + length)));
  Add(value, Kind::Bytes);
  return value;
}

platform::Value AMFReader::ReadArray(bool* back) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    *back = entry.open;
    return entry.value;
  }
  const auto count = static_cast<std::size_t>(header >> 1);
  platform::Value key = StringValue();
  if (key.AsText().empty()) {
    // Every element takes at least its marker byte.
    if (count > stream_.Available()) throw EndOfStreamException("an AMF3 array announces more elements than bytes remain");
    auto list = std::make_shared<platform::ValueList>();
    list->reserve(count);
    const std::size_t slot = Add(platform::Value::SharedList(list), Kind::List);
    OpenEntry open(objects_, slot);
    for (std::size_t i = 0; i < count; ++i) list->push_back(ReadListElement());
    return objects_[slot].value;
  }
  auto dict = std::make_shared<platform::ValueDict>();
  const std::size_t slot = Add(platform::Value::SharedDict(dict), Kind::Dict);
  OpenEntry open(objects_, slot);
  const auto budget = [this](std::size_t more) {
    if (more > kMaxDictionaryEntries - dictionaryEntries_) {
      throw AmfxException("AMF3 arrays with named entries hold more than " + std::to_string(kMaxDictionaryEntries) +
                          " entries in one stream");
    }
    dictionaryEntries_ += more;
  };
  while (!key.AsText().empty()) {
    platform::Value value = ReadListElement();
    if (!dict->Has(key.AsText())) budget(1);
    dict->Set(key.AsText(), std::move(value));
    key = StringValue();
  }
  if (count > stream_.Available()) throw EndOfStreamException("an AMF3 array announces more elements than bytes remain");
  budget(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    if (dict->Has(index)) throw AmfxException("an AMF3 array has the key " + index + " twice");
    dict->Set(index, ReadListElement());
  }
  return objects_[slot].value;
}

platform::Value AMFReader::ReadVector(Kind kind, std::size_t width) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    return entry.kind == kind ? entry.value : platform::Value();
  }
  const auto count = static_cast<std::size_t>(header >> 1);
  ReadAMF3IntegerData();  // the fixed-length flag: the host's lists are never read-only
  if (count > stream_.Available() / width) throw EndOfStreamException("an AMF3 vector announces more elements than bytes remain");
  auto list = std::make_shared<platform::ValueList>();
  list->reserve(count);
  platform::Value value = platform::Value::SharedList(list);
  Add(value, kind);
  for (std::size_t i = 0; i < count; ++i) {
    switch (kind) {
      case Kind::IntVector: list->emplace_back(ReadInt32()); break;
      case Kind::UIntVector: list->emplace_back(static_cast<std::uint32_t>(ReadInt32())); break;
      default: list->emplace_back(ReadDouble()); break;
    }
  }
  return value;
}

platform::Value AMFReader::ReadObjectVector(bool* back) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    if (entry.kind != Kind::ObjectVector && entry.kind != Kind::List) return {};
    *back = entry.open;
    return entry.value;
  }
  const auto count = static_cast<std::size_t>(header >> 1);
  ReadAMF3IntegerData();  // the fixed-length flag, as for the other vectors
  const std::string typeName = ReadAMF3String();
  if (!typeName.empty()) throw AmfxException("an AMF3 vector of " + typeName + " objects cannot be read: no class mapping");
  if (count > stream_.Available()) throw EndOfStreamException("an AMF3 vector announces more elements than bytes remain");
  auto list = std::make_shared<platform::ValueList>();
  list->reserve(count);
  const std::size_t slot = Add(platform::Value::SharedList(list), Kind::ObjectVector);
  OpenEntry open(objects_, slot);
  for (std::size_t i = 0; i < count; ++i) list->push_back(ReadListElement());
  return objects_[slot].value;
}

std::shared_ptr<const ClassDefinition> AMFReader::ReadClassDefinition(std::int32_t handle) {
  if ((handle & 1) == 0) {
    const auto index = static_cast<std::size_t>(handle >> 1);
    if (index >= traits_.size()) {
      throw AmfxException("AMF3 traits reference " + std::to_string(index) + " is outside the table of " +
                          std::to_string(traits_.size()));
    }
    return traits_[index];
  }
  const bool externalizable = ((handle >> 1) & 1) != 0;
  const bool dynamic = ((handle >> 2) & 1) != 0;
  const auto count = static_cast<std::size_t>(handle >> 3);
  std::string className = ReadAMF3String();
  // Every member name takes at least one byte.
  if (count > stream_.Available()) throw EndOfStreamException("AMF3 traits announce more members than bytes remain");
  std::vector<ClassMember> members;
  members.reserve(count);
  for (std::size_t i = 0; i < count; ++i) members.push_back(ClassMember{ReadAMF3String()});
  // The chat objects' usual traits (anonymous, dynamic, nothing sealed) are
  // one shared, unchanging instance; the table still gets its entry.
  static const auto kAnonymous = std::make_shared<const ClassDefinition>(std::string(), std::vector<ClassMember>(), false, true);
  auto traits = className.empty() && members.empty() && dynamic && !externalizable
                    ? kAnonymous
                    : std::make_shared<const ClassDefinition>(std::move(className), std::move(members), externalizable, dynamic);
  traits_.push_back(traits);
  return traits;
}

platform::Value AMFReader::ReadObject(bool* back) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Reference(header);
    *back = entry.open;
    return entry.value;
  }
  const std::shared_ptr<const ClassDefinition> traits = ReadClassDefinition(header >> 1);
  // No AMF3 class maps to a host class: a typed object keeps its name.
  auto object = traits->IsTypedObject() ? std::make_shared<ASObject>(traits->ClassName()) : std::make_shared<ASObject>();
  // In the table before any member, so members can refer back to it.
  const std::size_t slot = Add(platform::Value(object), Kind::Object);
  OpenEntry open(objects_, slot);
  if (traits->IsExternalizable()) {
    throw AmfxException(AmfText("Externalizable_CastFail", traits->IsTypedObject() ? traits->ClassName() : "ASObject"));
  }
  const auto store = [&object, this](const std::string& name) {
    bool cycle = false;
    platform::Value value = ReadElement(&cycle);
    if (cycle) {
      object->SetBackReference(name, value);
    } else {
      object->Set(name, std::move(value));
    }
  };
  for (const ClassMember& member : traits->Members()) store(member.name);
  if (traits->IsDynamic()) {
    for (std::string name = ReadAMF3String(); !name.empty(); name = ReadAMF3String()) store(name);
  }
  return objects_[slot].value;
}
