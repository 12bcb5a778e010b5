#include "platform/runtime/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

Value::Value(std::string v) : type_(Type::Text), ref_(std::make_shared<std::string>(std::move(v))) {}
Value::Value(ValueList v) : type_(Type::List), ref_(std::make_shared<ValueList>(std::move(v))) {}
Value::Value(ValueDict v) : type_(Type::Dict), ref_(std::make_shared<ValueDict>(std::move(v))) {}
Value::Value(std::shared_ptr<HostObject> object) {
  if (object) {
    type_ = Type::Object;
    ref_ = std::move(object);
  }
}
Value::Value(std::shared_ptr<Callable> callable) {
  if (callable) {
    type_ = Type::Callable;
    ref_ = std::move(callable);
  }
}

Value Value::FromBytes(ByteVector bytes) { return SharedBytes(std::make_shared<ByteVector>(std::move(bytes))); }

Value Value::SharedBytes(std::shared_ptr<ByteVector> bytes) {
  Value v;
  if (bytes) {
    v.type_ = Type::Bytes;
    v.ref_ = std::move(bytes);
  }
  return v;
}
Value Value::SharedList(std::shared_ptr<ValueList> list) {
  Value v;
  if (list) {
    v.type_ = Type::List;
    v.ref_ = std::move(list);
  }
  return v;
}
Value Value::SharedDict(std::shared_ptr<ValueDict> dict) {
  Value v;
  if (dict) {
    v.type_ = Type::Dict;
    v.ref_ = std::move(dict);
  }
  return v;
}

bool Value::IsNull() const {
  if (type_ == Type::None) return true;
  if (type_ == Type::Object) return !static_cast<const HostObject*>(ref_.get())->IsAlive();
  return false;
}

bool Value::AsBool(bool fallback) const {
  if (type_ == Type::Bool) return scalar_.b;
  if (IsInteger()) return scalar_.i != 0;
  if (type_ == Type::Float) return scalar_.f != 0;
  if (type_ == Type::Double) return scalar_.d != 0;
  return fallback;
}

std::int64_t Value::AsInt(std::int64_t fallback) const {
  switch (type_) {
    case Type::Bool: return scalar_.b ? 1 : 0;
    case Type::UInt64: return static_cast<std::int64_t>(scalar_.u);
    case Type::Float: return std::isfinite(scalar_.f) ? static_cast<std::int64_t>(scalar_.f) : fallback;
    case Type::Double: return std::isfinite(scalar_.d) ? static_cast<std::int64_t>(scalar_.d) : fallback;
    default: return IsInteger() ? scalar_.i : fallback;
  }
}

double Value::AsDouble(double fallback) const {
  switch (type_) {
    case Type::Bool: return scalar_.b ? 1 : 0;
    case Type::UInt64: return static_cast<double>(scalar_.u);
    case Type::Float: return scalar_.f;
    case Type::Double:
    case Type::Date: return scalar_.d;
    default: return IsInteger() ? static_cast<double>(scalar_.i) : fallback;
  }
}

const std::string& Value::AsText() const {
  static const std::string empty;
  return type_ == Type::Text ? *static_cast<const std::string*>(ref_.get()) : empty;
}

std::shared_ptr<ByteVector> Value::AsBytes() const {
  return type_ == Type::Bytes ? std::static_pointer_cast<ByteVector>(ref_) : nullptr;
}
std::shared_ptr<ValueList> Value::AsList() const {
  return type_ == Type::List ? std::static_pointer_cast<ValueList>(ref_) : nullptr;
}
std::shared_ptr<ValueDict> Value::AsDict() const {
  return type_ == Type::Dict ? std::static_pointer_cast<ValueDict>(ref_) : nullptr;
}
std::shared_ptr<Callable> Value::AsCallable() const {
  return type_ == Type::Callable ? std::static_pointer_cast<Callable>(ref_) : nullptr;
}

bool Value::SameObject(const Value& other) const {
  if (type_ == Type::None || other.type_ == Type::None) return type_ == other.type_;
  if (type_ <= Type::Double || type_ == Type::Date) return false;
  return type_ == other.type_ && ref_ == other.ref_;
}

bool operator==(const Value& a, const Value& b) {
  using T = Value::Type;
  if (a.IsNumber() && b.IsNumber()) {
    if (a.IsInteger() && b.IsInteger()) {
      const bool aNeg = a.type_ != T::UInt64 && a.scalar_.i < 0;
      const bool bNeg = b.type_ != T::UInt64 && b.scalar_.i < 0;
      return aNeg == bNeg && a.scalar_.u == b.scalar_.u;
    }
    return a.AsDouble() == b.AsDouble();
  }
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case T::None: return true;
    case T::Bool: return a.scalar_.b == b.scalar_.b;
    case T::Date: return a.scalar_.d == b.scalar_.d;
    case T::Text: return a.AsText() == b.AsText();
    case T::Bytes: return *a.AsBytes() == *b.AsBytes();
    case T::List: return *a.AsList() == *b.AsList();
    case T::Dict: return *a.AsDict() == *b.AsDict();
    case T::Callable: return a.ref_ == b.ref_ || a.AsCallable()->Equals(*b.AsCallable());
    default: return a.ref_ == b.ref_;
  }
}

namespace {

template <class N>
std::string ShortestText(N number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string Value::ToString() const {
  switch (type_) {
    case Type::None: return {};
    case Type::Bool: return scalar_.b ? "True" : "False";
    case Type::UInt64: return std::to_string(scalar_.u);
    case Type::Float: return ShortestText(scalar_.f);
    case Type::Double: return ShortestText(scalar_.d);
    case Type::Date: return ShortestText(scalar_.d);
    case Type::Text: return AsText();
    case Type::Bytes: return "Byte[" + std::to_string(AsBytes()->size()) + "]";
    case Type::List: {
      std::string text = "[";
      bool first = true;
      for (const Value& item : *AsList()) {
        text += first ? "" : ", ";
        text += item.ToString();
        first = false;
      }
      return text + "]";
    }
    case Type::Dict: {
      std::string text = "{";
      bool first = true;
      for (const auto& [key, item] : *AsDict()) {
        text += first ? "" : ", ";
        text += key + ": " + item.ToString();
        first = false;
      }
      return text + "}";
    }
    case Type::Object:
    case Type::Callable: return IsNull() ? std::string() : static_cast<const HostObject*>(ref_.get())->ToString();
    default: return std::to_string(scalar_.i);
  }
}

std::string_view Value::TypeName(Type type) {
  static constexpr std::string_view names[] = {"none",  "bool",  "int8",   "uint8",  "int16", "uint16", "int32",
                                               "uint32", "int64", "uint64", "float",  "double", "text",  "bytes",
                                               "date",  "list",  "dict",   "object", "callable"};
  return names[static_cast<std::size_t>(type)];
}

const Value* ValueDict::Find(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

Value* ValueDict::Find(std::string_view key) {
  return const_cast<Value*>(static_cast<const ValueDict*>(this)->Find(key));
}

Value ValueDict::Get(std::string_view key) const {
  const Value* found = Find(key);
  return found ? *found : Value();
}

void ValueDict::Set(std::string_view key, Value value) {
  if (Value* found = Find(key)) {
    *found = std::move(value);
  } else {
    entries_.emplace_back(std::string(key), std::move(value));
  }
}

bool ValueDict::Remove(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

bool operator==(const ValueDict& a, const ValueDict& b) { return a.entries_ == b.entries_; }

}  // namespace platform
