#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/DependencyObject.h"
#include "platform/runtime/Value.h"

class ByteArray;
class NDataObject;

// A failed read or write of a chat record, naming the record and the field
// ("NChatInfo.uid: ...").
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Receives a field's decoded value instead of the property store.
using PreFormatValue = std::function<void(NDataObject& record, const platform::Value& value)>;
// Makes a fresh record of a list field's element class.
using RecordFactory = std::shared_ptr<NDataObject> (*)();

// One wire field of a record.
struct DataTypeDefine {
  DataTypeDefine(std::int32_t fieldType, std::string fieldKey, std::int32_t elementType = 0, RecordFactory elementClass = nullptr,
                 PreFormatValue readCallback = nullptr)
      : key(std::move(fieldKey)),
        nArrayElemmentClass(elementClass),
        preFunc(std::move(readCallback)),
        stype(elementType),
        type(fieldType) {}

  std::string key;
  RecordFactory nArrayElemmentClass;
  PreFormatValue preFunc;
  std::int32_t stype;
  std::int32_t type;
};

// The base of the chat records: a fixed, ordered list of fields, each
// written with the encoding its type code names, one after the other, with
// no names, tags or lengths on the wire. The values are the record's
// properties (the observable record base), so what a script sets is what
// goes out, and what is read is what the property returns.
//
// Reading stops being an error where the body simply ends: once the stream
// is exhausted every remaining field reads as none, and a text whose count
// runs past the end is the bytes that are there. An AMF3 value that cannot
// be decoded reads as an empty ASObject (logged), and the fields after it
// are read from where the decoder stopped. Anything else that cannot be
// read (a number cut short, text that is not UTF-8, an AMF3 value beyond the
// reader's bounds, AmfxLimitException) is a RecordError to the caller, which
// must not use the record as if it were whole.
class NDataObject : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("NDataObject")

 public:
  static constexpr std::int32_t DEFINE_NULL = 0;
  static constexpr std::int32_t DEFINE_BYTE = 1;
  static constexpr std::int32_t DEFINE_SHORT = 2;
  static constexpr std::int32_t DEFINE_INT32 = 3;
  static constexpr std::int32_t DEFINE_UINT32 = 4;
  static constexpr std::int32_t DEFINE_INT64 = 5;
  static constexpr std::int32_t DEFINE_UINT64 = 6;
  static constexpr std::int32_t DEFINE_BOOL = 7;
  static constexpr std::int32_t DEFINE_STRING = 8;
  static constexpr std::int32_t DEFINE_ARRAY = 9;
  static constexpr std::int32_t DEFINE_OBJECT = 10;
  static constexpr std::int32_t DEFINE_FLOAT = 11;
  static constexpr std::int32_t DEFINE_DOUBLE = 12;
  static constexpr std::int32_t DEFINE_AMF_OBJECT = 13;
  // A list field holds at most this many elements: its count is signed 16-bit.
  static constexpr std::size_t kMaxListCount = 0x7FFF;

  NDataObject() = default;
  NDataObject(const NDataObject&) = delete;
  NDataObject& operator=(const NDataObject&) = delete;

  // Every field, in list order, from its property (none when unset).
  void writeExternal(ByteArray& bufferData);
  // Every field, in list order, into its property (or its read callback).
  void readExternal(ByteArray& _bytes);

  static void writeSingle(ByteArray& _bytes, std::int32_t _type, const platform::Value& _data, std::int32_t _stype);
  // One value by type code; _data is the current value (lists append to it,
  // nested records read into it, unknown codes return it).
  static platform::Value readSingle(ByteArray& _bytes, std::int32_t _type, const platform::Value& _data, std::int32_t _stype,
                                    RecordFactory _tClass);

  using FieldList = std::shared_ptr<const std::vector<DataTypeDefine>>;
  static FieldList Fields(std::vector<DataTypeDefine> fields) {
    return std::make_shared<const std::vector<DataTypeDefine>>(std::move(fields));
  }
  // The field list, in wire order: set by each record's constructor, shared
  // by all records of the class, never changed.
  FieldList structDefine;

 protected:
  // The stored value of a property whose values are of one kind: the
  // fallback while nothing is stored; a stored value of another kind (none
  // included, unless allowNone) is a RecordError.
  const platform::Value* Stored(std::string_view key, platform::Value::Type kind, bool allowNone) const;
  template <class T>
  T Number(std::string_view key, platform::Value::Type kind, T fallback) const {
    const platform::Value* stored = Stored(key, kind, false);
    return stored ? static_cast<T>(kind == platform::Value::Type::UInt64 ? static_cast<std::uint64_t>(stored->AsInt()) : stored->AsInt())
                  : fallback;
  }
  bool Flag(std::string_view key, bool fallback) const;
  // A text property: its text, none, or the fallback while nothing is stored.
  platform::Value Text(std::string_view key, const platform::Value& fallback) const;
  // Text setters take a text or none; anything else is a RecordError.
  void SetText(std::string_view key, const platform::Value& text);
  // SET, without making a change event that no listener would receive.
  void Store(std::string_view key, platform::Value value) {
    if (listeners.empty()) {
      prop.Set(key, std::move(value));
    } else {
      SET(key, std::move(value));
    }
  }
};
