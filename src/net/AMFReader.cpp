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
      throw AmfxLimitException("AMF3 values nest deeper than " + std::to_string(AMFReader::kMaxDepth) + " levels");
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

void AMFReader::Finish(std::size_t slot, const Shape& shape) {
  Entry& entry = objects_[slot];
  entry.finished = true;
  entry.height = shape.height;
  entry.size = shape.size;
}

const AMFReader::Entry& AMFReader::Reference(std::int32_t header) const {
  const auto index = static_cast<std::size_t>(header >> 1);
  if (index >= objects_.size()) {
    throw AmfxException("AMF3 object reference " + std::to_string(index) + " is outside the table of " +
                        std::to_string(objects_.size()));
  }
  return objects_[index];
}

const AMFReader::Entry& AMFReader::Referred(std::int32_t header, Shape& shape) const {
  const Entry& entry = Reference(header);
  if (entry.open) {
    shape = Shape{true, 0, 8};  // a weak link: it owns nothing and is not descended into
  } else if (!entry.finished) {
    throw AmfxException("an AMF3 reference names a value that could not be read");
  } else {
    shape = Shape{false, entry.height, entry.size};
  }
  return entry;
}

void AMFReader::Grow(Shape& parent, const Shape& child) const {
  const std::uint32_t height = child.back ? 0 : child.height;
  if (height >= parent.height) parent.height = height + 1;
  if (parent.height > static_cast<std::uint32_t>(kMaxDepth)) {
    throw AmfxLimitException("AMF3 values nest deeper than " + std::to_string(kMaxDepth) +
                             " levels, references included");
  }
  AddSize(parent, child.size);
}

void AMFReader::AddSize(Shape& shape, std::uint64_t size) const {
  // Saturates: sizes multiply through references, so they may not fit.
  shape.size = size > kMaxExpandedBytes ? kMaxExpandedBytes + 1 : std::min(shape.size + size, kMaxExpandedBytes + 1);
  if (shape.size > kMaxExpandedBytes - expanded_) {
    throw AmfxLimitException("AMF3 values expand to more than " + std::to_string(kMaxExpandedBytes) +
                             " bytes in one stream, texts counted at every reference");
  }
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

platform::Value AMFReader::NameValue(Shape& holder) {
  platform::Value name = StringEntry();
  AddSize(holder, name.AsText().size());
  return name;
}

std::string AMFReader::ReadAMF3String() { return StringEntry().AsText(); }

platform::Value AMFReader::ReadAMF3Data() { return ReadAMF3Data(stream_.TakeByte()); }

platform::Value AMFReader::ReadAMF3Data(std::uint8_t marker) {
  Shape shape;
  platform::Value value = Read(marker, shape);
  Shape total;
  AddSize(total, shape.size);
  expanded_ += shape.size;
  return value;
}

platform::Value AMFReader::ReadElement(Shape& shape) { return Read(stream_.TakeByte(), shape); }

platform::Value AMFReader::ReadHeld(Shape& parent) {
  Shape child;
  platform::Value value = ReadElement(child);
  Grow(parent, child);
  // The container that holds this one, still being read: held weakly, the
  // graph is freed with its last outside holder.
  return child.back ? platform::Value::WeakLink(value) : value;
}

platform::Value AMFReader::Read(std::uint8_t marker, Shape& shape) {
  DepthGuard depth(depth_);
  shape = Shape{false, 0, 8};
  switch (marker) {
    case AMF3TypeCode::Undefined:
    case AMF3TypeCode::Null: return {};
    case AMF3TypeCode::BooleanFalse: return false;
    case AMF3TypeCode::BooleanTrue: return true;
    case AMF3TypeCode::Integer: return ReadAMF3IntegerData();
    case AMF3TypeCode::Number: return ReadDouble();
    case AMF3TypeCode::String: {
      platform::Value text = StringValue();
      shape.size += text.AsText().size();
      return text;
    }
    case AMF3TypeCode::Xml2:
    case AMF3TypeCode::Xml: return ReadXml(shape);
    case AMF3TypeCode::DateTime: return ReadDate(shape);
    case AMF3TypeCode::Array: return ReadArray(shape);
    case AMF3TypeCode::Object: return ReadObject(shape);
    case AMF3TypeCode::ByteArray: return ReadByteArray(shape);
    case AMF3TypeCode::IntVector: return ReadVector(Kind::IntVector, 4, shape);
    case AMF3TypeCode::UIntVector: return ReadVector(Kind::UIntVector, 4, shape);
    case AMF3TypeCode::NumberVector: return ReadVector(Kind::DoubleVector, 8, shape);
    case AMF3TypeCode::ObjectVector: return ReadObjectVector(shape);
    case AMF3TypeCode::Dictionary: throw UnexpectedAMF();
    default: throw AmfxException("no AMF3 value has the marker " + std::to_string(marker));
  }
}

platform::Value AMFReader::ReadDate(Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Referred(header, shape);
    if (entry.kind != Kind::Date) throw AmfxException("an AMF3 date refers to an entry that is not a date");
    return entry.value;
  }
  // Milliseconds since 1970-01-01 UTC: one instant, shown in local time by whoever shows it.
  platform::Value date(platform::DateTime{ReadDouble()});
  Finish(Add(date, Kind::Date), shape);
  return date;
}

platform::Value AMFReader::ReadXml(Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Referred(header, shape);
    if (entry.kind != Kind::XmlText) {
      shape = Shape{};
      return XmlDocument::Parse(std::string());
    }
    // Every reference parses a copy of its own: counted before it is made.
    Shape copy;
    AddSize(copy, shape.size);
    return XmlDocument::Parse(entry.value.AsText());
  }
  std::string text = ReadUTF(static_cast<std::size_t>(header >> 1));
  shape.size += text.size();
  Finish(Add(platform::Value(text), Kind::XmlText), shape);
  return XmlDocument::Parse(std::move(text));
}

platform::Value AMFReader::ReadByteArray(Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Referred(header, shape);
    if (entry.kind == Kind::Bytes) return entry.value;
    shape = Shape{};
    return {};
  }
  const auto length = static_cast<std::size_t>(header >> 1);
  const std::uint8_t* bytes = stream_.Take(length);
  platform::Value value(std::make_shared<ByteArray>(std::vector<std::uint8_t>(bytes, bytes + length)));
  shape.size += length;
  Finish(Add(value, Kind::Bytes), shape);
  return value;
}

platform::Value AMFReader::ReadArray(Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) return Referred(header, shape).value;
  const auto count = static_cast<std::size_t>(header >> 1);
  shape = Shape{false, 1, 8};
  platform::Value key = NameValue(shape);
  if (key.AsText().empty()) {
    // Every element takes at least its marker byte.
    if (count > stream_.Available()) throw EndOfStreamException("an AMF3 array announces more elements than bytes remain");
    auto list = std::make_shared<platform::ValueList>();
    list->reserve(count);
    const std::size_t slot = Add(platform::Value::SharedList(list), Kind::List);
    OpenEntry open(objects_, slot);
    for (std::size_t i = 0; i < count; ++i) list->push_back(ReadHeld(shape));
    Finish(slot, shape);
    return objects_[slot].value;
  }
  auto dict = std::make_shared<platform::ValueDict>();
  const std::size_t slot = Add(platform::Value::SharedDict(dict), Kind::Dict);
  OpenEntry open(objects_, slot);
  const auto budget = [this](std::size_t more) {
    if (more > kMaxDictionaryEntries - dictionaryEntries_) {
      throw AmfxLimitException("AMF3 arrays with named entries hold more than " + std::to_string(kMaxDictionaryEntries) +
                               " entries in one stream");
    }
    dictionaryEntries_ += more;
  };
  while (!key.AsText().empty()) {
    platform::Value value = ReadHeld(shape);
    if (!dict->Has(key.AsText())) budget(1);
    dict->Set(key.AsText(), std::move(value));
    key = NameValue(shape);
  }
  if (count > stream_.Available()) throw EndOfStreamException("an AMF3 array announces more elements than bytes remain");
  budget(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    if (dict->Has(index)) throw AmfxException("an AMF3 array has the key " + index + " twice");
    dict->Set(index, ReadHeld(shape));
  }
  Finish(slot, shape);
  return objects_[slot].value;
}

platform::Value AMFReader::ReadVector(Kind kind, std::size_t width, Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Referred(header, shape);
    if (entry.kind == kind) return entry.value;
    shape = Shape{};
    return {};
  }
  const auto count = static_cast<std::size_t>(header >> 1);
  ReadAMF3IntegerData();  // the fixed-length flag: the host's lists are never read-only
  if (count > stream_.Available() / width) throw EndOfStreamException("an AMF3 vector announces more elements than bytes remain");
  shape = Shape{false, 1, 8};
  AddSize(shape, std::uint64_t{8} * count);
  auto list = std::make_shared<platform::ValueList>();
  list->reserve(count);
  platform::Value value = platform::Value::SharedList(list);
  const std::size_t slot = Add(value, kind);
  for (std::size_t i = 0; i < count; ++i) {
    switch (kind) {
      case Kind::IntVector: list->emplace_back(ReadInt32()); break;
      case Kind::UIntVector: list->emplace_back(static_cast<std::uint32_t>(ReadInt32())); break;
      default: list->emplace_back(ReadDouble()); break;
    }
  }
  Finish(slot, shape);
  return value;
}

platform::Value AMFReader::ReadObjectVector(Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) {
    const Entry& entry = Referred(header, shape);
    if (entry.kind == Kind::ObjectVector || entry.kind == Kind::List) return entry.value;
    shape = Shape{};
    return {};
  }
  const auto count = static_cast<std::size_t>(header >> 1);
  ReadAMF3IntegerData();  // the fixed-length flag, as for the other vectors
  const std::string typeName = ReadAMF3String();
  if (!typeName.empty()) throw AmfxException("an AMF3 vector of " + typeName + " objects cannot be read: no class mapping");
  if (count > stream_.Available()) throw EndOfStreamException("an AMF3 vector announces more elements than bytes remain");
  shape = Shape{false, 1, 8};
  auto list = std::make_shared<platform::ValueList>();
  list->reserve(count);
  const std::size_t slot = Add(platform::Value::SharedList(list), Kind::ObjectVector);
  OpenEntry open(objects_, slot);
  for (std::size_t i = 0; i < count; ++i) list->push_back(ReadHeld(shape));
  Finish(slot, shape);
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

platform::Value AMFReader::ReadObject(Shape& shape) {
  const std::int32_t header = Header();
  if ((header & 1) == 0) return Referred(header, shape).value;
  const std::shared_ptr<const ClassDefinition> traits = ReadClassDefinition(header >> 1);
  // No AMF3 class maps to a host class: a typed object keeps its name.
  auto object = traits->IsTypedObject() ? std::make_shared<ASObject>(traits->ClassName()) : std::make_shared<ASObject>();
  // In the table before any member, so members can refer back to it.
  const std::size_t slot = Add(platform::Value(object), Kind::Object);
  OpenEntry open(objects_, slot);
  if (traits->IsExternalizable()) {
    throw AmfxException(AmfText("Externalizable_CastFail", traits->IsTypedObject() ? traits->ClassName() : "ASObject"));
  }
  shape = Shape{false, 1, 8};
  for (const ClassMember& member : traits->Members()) {
    AddSize(shape, member.name.size());
    object->Set(member.name, ReadHeld(shape));
  }
  if (traits->IsDynamic()) {
    for (platform::Value name = NameValue(shape); !name.AsText().empty(); name = NameValue(shape)) {
      object->Set(name.AsText(), ReadHeld(shape));
    }
  }
  Finish(slot, shape);
  return objects_[slot].value;
}
