#include "model/RecordProperty.h"

#include "platform/runtime/HeldTable.h"

namespace model {

namespace {

using platform::Value;
using Type = Value::Type;

[[noreturn]] void Mismatch(const DependencyObject& record, std::string_view key, const Value& stored,
                           std::string_view expected) {
  throw RecordTypeError(std::string(record.ClassName()) + ": the value under \"" + std::string(key) + "\" is " +
                        std::string(Value::TypeName(stored.type())) + ", not " + std::string(expected));
}

// The stored value when it is of `type`; null when the key is absent.
const Value* Stored(const DependencyObject& record, std::string_view key, Type type) {
  const Value* stored = record.prop.Find(key);
  if (stored && stored->type() != type) Mismatch(record, key, *stored, Value::TypeName(type));
  return stored;
}

// The stored value when it is none or of `type`; none when the key is absent.
Value StoredReference(const DependencyObject& record, std::string_view key, Type type, const Value& fallback) {
  const Value* stored = record.prop.Find(key);
  if (!stored) return fallback;
  if (stored->type() == Type::None || stored->type() == type) return *stored;
  Mismatch(record, key, *stored, std::string(Value::TypeName(type)) + " or none");
}

}  // namespace

bool ReadFlag(const DependencyObject& record, std::string_view key, bool fallback) {
  const Value* stored = Stored(record, key, Type::Bool);
  return stored ? stored->AsBool() : fallback;
}

std::int32_t ReadInt32(const DependencyObject& record, std::string_view key, std::int32_t fallback) {
  const Value* stored = Stored(record, key, Type::Int32);
  return stored ? static_cast<std::int32_t>(stored->AsInt()) : fallback;
}

std::int64_t ReadInt64(const DependencyObject& record, std::string_view key, std::int64_t fallback) {
  const Value* stored = Stored(record, key, Type::Int64);
  return stored ? stored->AsInt() : fallback;
}

std::uint64_t ReadUInt64(const DependencyObject& record, std::string_view key, std::uint64_t fallback) {
  const Value* stored = Stored(record, key, Type::UInt64);
  return stored ? static_cast<std::uint64_t>(stored->AsInt()) : fallback;
}

float ReadFloat(const DependencyObject& record, std::string_view key, float fallback) {
  const Value* stored = Stored(record, key, Type::Float);
  return stored ? static_cast<float>(stored->AsDouble()) : fallback;
}

std::string ReadString(const DependencyObject& record, std::string_view key, std::string_view fallback) {
  const Value text = StoredReference(record, key, Type::Text, Value(fallback));
  return text.AsText();
}

Value ReadText(const DependencyObject& record, std::string_view key, const Value& fallback) {
  return StoredReference(record, key, Type::Text, fallback);
}

Value ReadList(const DependencyObject& record, std::string_view key) {
  return StoredReference(record, key, Type::List, Value());
}

Value ReadTable(const DependencyObject& record, std::string_view key) {
  return StoredReference(record, key, Type::Dict, Value());
}

Value ReadObject(const DependencyObject& record, std::string_view key) {
  const Value* stored = record.prop.Find(key);
  if (!stored || stored->IsNull()) return Value();
  if (stored->type() != Type::Object) Mismatch(record, key, *stored, "object or none");
  return *stored;
}

// A script table arrives held; a typed list or table property keeps its copy,
// the form host readers of the record expect.
Value ListArgument(const Value& held, std::string_view what) {
  const Value value = platform::HostForm(held);
  if (value.type() == Type::None || value.IsList()) return value;
  throw RecordTypeError(std::string(what) + ": a list is required, not " + std::string(Value::TypeName(value.type())));
}

Value TableArgument(const Value& held, std::string_view what) {
  const Value value = platform::HostForm(held);
  if (value.type() == Type::None || value.IsDict()) return value;
  if (value.IsList() && value.AsList()->empty()) return Value(platform::ValueDict());
  throw RecordTypeError(std::string(what) + ": a table is required, not " + std::string(Value::TypeName(value.type())));
}

Value ObjectArgument(const Value& value, std::string_view what) {
  if (value.IsNull()) return Value();
  if (value.IsObject()) return value;
  throw RecordTypeError(std::string(what) + ": an object is required, not " +
                        std::string(Value::TypeName(value.type())));
}

Value TextArgument(const Value& value, std::string_view what) {
  if (value.type() == Type::None || value.IsText()) return value;
  throw RecordTypeError(std::string(what) + ": a text is required, not " + std::string(Value::TypeName(value.type())));
}

}  // namespace model
