#include "net/NDataObject.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "net/ASObject.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"
#include "platform/engine/Log.h"

namespace {

using Type = platform::Value::Type;

std::string_view KindName(Type type) {
  switch (type) {
    case Type::UInt8: return "an unsigned 8-bit number";
    case Type::Int16: return "a signed 16-bit number";
    case Type::Int32: return "a signed 32-bit number";
    case Type::UInt32: return "an unsigned 32-bit number";
    case Type::Int64: return "a signed 64-bit number";
    case Type::UInt64: return "an unsigned 64-bit number";
    case Type::Bool: return "a flag";
    case Type::Text: return "a text";
    case Type::Float: return "a 32-bit float";
    case Type::Double: return "a 64-bit float";
    default: return platform::Value::TypeName(type);
  }
}

const platform::Value& Exactly(const platform::Value& data, Type kind) {
  if (data.type() == kind) return data;
  if (data.IsNull()) throw RecordError("has no value, " + std::string(KindName(kind)) + " is needed");
  throw RecordError("holds " + std::string(platform::Value::TypeName(data.type())) + ", not " + std::string(KindName(kind)));
}

void WriteLittleEndian64(ByteArray& bytes, std::uint64_t value) {
  std::uint8_t raw[8];
  for (int i = 0; i < 8; ++i) raw[i] = static_cast<std::uint8_t>(value >> (8 * i));
  bytes.WriteBytes(raw);
}

template <class F>
decltype(auto) Field(std::string_view record, std::string_view key, F&& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    throw RecordError(std::string(record) + "." + std::string(key) + ": " + error.what());
  }
}

}  // namespace

void NDataObject::writeSingle(ByteArray& _bytes, std::int32_t _type, const platform::Value& _data, std::int32_t _stype) {
  switch (_type) {
    case DEFINE_BYTE: _bytes.WriteByte(static_cast<std::uint8_t>(Exactly(_data, Type::UInt8).AsInt())); return;
    case DEFINE_SHORT: _bytes.WriteShort(static_cast<std::int32_t>(Exactly(_data, Type::Int16).AsInt())); return;
    case DEFINE_INT32: _bytes.WriteInt(static_cast<std::int32_t>(Exactly(_data, Type::Int32).AsInt())); return;
    case DEFINE_UINT32: _bytes.WriteUnsignedInt(static_cast<std::uint32_t>(Exactly(_data, Type::UInt32).AsInt())); return;
    case DEFINE_INT64: WriteLittleEndian64(_bytes, static_cast<std::uint64_t>(Exactly(_data, Type::Int64).AsInt())); return;
    case DEFINE_UINT64: WriteLittleEndian64(_bytes, static_cast<std::uint64_t>(Exactly(_data, Type::UInt64).AsInt())); return;
    case DEFINE_BOOL: _bytes.WriteBoolean(Exactly(_data, Type::Bool).AsBool()); return;
    case DEFINE_STRING: _bytes.WriteUTF(Exactly(_data, Type::Text).AsText()); return;
    case DEFINE_ARRAY: {
      if (_data.IsNull()) {
        _bytes.WriteShort(0);
        return;
      }
      const std::shared_ptr<platform::ValueList> list = Exactly(_data, Type::List).AsList();
      if (list->size() > kMaxListCount) {
        throw RecordError("holds " + std::to_string(list->size()) + " elements, more than a 16-bit count allows");
      }
      _bytes.WriteShort(static_cast<std::int32_t>(list->size()));
      for (std::size_t i = 0; i < list->size(); ++i) {
        Field("element", std::to_string(i), [&] { writeSingle(_bytes, _stype, (*list)[i], DEFINE_NULL); });
      }
      return;
    }
    case DEFINE_OBJECT: {
      const auto record = _data.AsObject<NDataObject>();
      if (!record) throw RecordError(_data.IsNull() ? "has no value, a record is needed" : "holds no record");
      record->writeExternal(_bytes);
      return;
    }
    case DEFINE_FLOAT: _bytes.WriteFloat(static_cast<float>(Exactly(_data, Type::Float).AsDouble())); return;
    case DEFINE_DOUBLE: _bytes.WriteDouble(Exactly(_data, Type::Double).AsDouble()); return;
    case DEFINE_AMF_OBJECT: _bytes.WriteObject(_data); return;
    default: return;  // DEFINE_NULL and unknown codes write nothing
  }
}

platform::Value NDataObject::readSingle(ByteArray& _bytes, std::int32_t _type, const platform::Value& _data, std::int32_t _stype,
                                        RecordFactory _tClass) {
  if (_bytes.BytesAvailable() == 0) return {};  // the body ended: the field is absent
  switch (_type) {
    case DEFINE_BYTE: return _bytes.ReadUnsignedByte();
    case DEFINE_SHORT: return _bytes.ReadShort();
    case DEFINE_INT32: return _bytes.ReadInt();
    case DEFINE_UINT32: return _bytes.ReadUnsignedInt();
    case DEFINE_INT64: return _bytes.ReadInt64();
    case DEFINE_UINT64: return _bytes.ReadUInt64();
    case DEFINE_BOOL: return _bytes.ReadBoolean();
    case DEFINE_FLOAT: return _bytes.ReadFloat();
    case DEFINE_DOUBLE: return _bytes.ReadDouble();
    case DEFINE_STRING: {
      // A count beyond the body gives the bytes that are there.
      const std::uint32_t count = _bytes.ReadUnsignedShort();
      return _bytes.ReadUTFBytes(std::min(count, _bytes.BytesAvailable()));
    }
    case DEFINE_ARRAY: {
      const std::int16_t count = _bytes.ReadShort();
      platform::Value list = _data.IsList() ? _data : platform::Value(platform::ValueList{});
      const std::shared_ptr<platform::ValueList> items = list.AsList();
      for (std::int32_t i = 0; i < count; ++i) {
        if (_bytes.BytesAvailable() == 0) {
          items->emplace_back();  // past the end of the body: an absent element
          continue;
        }
        const platform::Value fresh = _tClass ? platform::Value(_tClass()) : platform::Value();
        try {
          items->push_back(readSingle(_bytes, _stype, fresh, DEFINE_NULL, nullptr));
        } catch (const std::exception& error) {
          throw RecordError("element." + std::to_string(i) + ": " + error.what());
        }
      }
      return list;
    }
    case DEFINE_OBJECT: {
      const auto record = _data.AsObject<NDataObject>();
      if (!record) throw RecordError("a nested record field has no record to read into");
      record->readExternal(_bytes);
      return _data;
    }
    case DEFINE_AMF_OBJECT:
      try {
        return _bytes.ReadObject();
      } catch (const AmfxLimitException&) {
        throw;  // hostile, not undecodable: the record goes
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& error) {
        // One undecodable value must not cost the rest of the record (one
        // user's field, a whole online list): it reads as an empty object,
        // and the fields after it are read from where the decoder stopped.
        platform::Log::Warning(std::string("an AMF3 value cannot be decoded and reads as an empty object: ") + error.what());
        return platform::Value(std::make_shared<ASObject>());
      }
    default: return _data;
  }
}

void NDataObject::writeExternal(ByteArray& bufferData) {
  if (!structDefine) return;
  for (const DataTypeDefine& field : *structDefine) {
    Field(ClassName(), field.key, [&] { writeSingle(bufferData, field.type, GET(field.key, platform::Value()), field.stype); });
  }
}

void NDataObject::readExternal(ByteArray& _bytes) {
  if (!structDefine) return;
  for (const DataTypeDefine& field : *structDefine) {
    Field(ClassName(), field.key, [&] {
      // Only lists, nested records and the codes that read nothing use the current value.
      const bool usesCurrent = field.type == DEFINE_ARRAY || field.type == DEFINE_OBJECT || field.type <= DEFINE_NULL ||
                               field.type > DEFINE_AMF_OBJECT;
      platform::Value value = readSingle(_bytes, field.type, usesCurrent ? GET(field.key, platform::Value()) : platform::Value(),
                                         field.stype, field.nArrayElemmentClass);
      if (field.preFunc) {
        field.preFunc(*this, value);
      } else {
        Store(field.key, std::move(value));
      }
    });
  }
}

const platform::Value* NDataObject::Stored(std::string_view key, platform::Value::Type kind, bool allowNone) const {
  const platform::Value* stored = prop.Find(key);
  if (stored == nullptr) return nullptr;
  if (stored->type() == kind || (allowNone && stored->IsNull())) return stored;
  Field(ClassName(), key, [&] { return Exactly(*stored, kind); });
  return stored;
}

bool NDataObject::Flag(std::string_view key, bool fallback) const {
  const platform::Value* stored = Stored(key, Type::Bool, false);
  return stored ? stored->AsBool() : fallback;
}

platform::Value NDataObject::Text(std::string_view key, const platform::Value& fallback) const {
  const platform::Value* stored = Stored(key, Type::Text, true);
  return stored ? *stored : fallback;
}

void NDataObject::SetText(std::string_view key, const platform::Value& text) {
  if (!text.IsText() && !text.IsNull()) {
    throw RecordError(std::string(ClassName()) + "." + std::string(key) + ": a text is needed, not " +
                      std::string(platform::Value::TypeName(text.type())));
  }
  Store(key, text.IsNull() ? platform::Value() : text);
}
