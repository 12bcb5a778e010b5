#include "platform/runtime/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/runtime/NumberText.h"
#include "platform/runtime/TypedCall.h"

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
void Callable::Fire(const ArgumentSource& args) {
  const std::size_t count = args.Count();
  // Host events pass a few arguments: no allocation for those.
  Value few[4];
  std::vector<Value> many;
  Value* values = few;
  if (count > std::size(few)) {
    many.resize(count);
    values = many.data();
  }
  args.ToValues(values);
  Invoke(std::span<const Value>(values, count));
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

Value Value::WeakLink(const Value& target) {
  if (target.weak_ || (target.type_ != Type::List && target.type_ != Type::Dict && target.type_ != Type::Object)) {
    return target;
  }
  Value v;
  v.type_ = target.type_;
  v.weak_ = true;
  v.ref_ = std::make_shared<std::weak_ptr<void>>(target.ref_);
  return v;
}

Value Value::Strong() const {
  if (!weak_) return *this;
  Value v;
  v.ref_ = Target();
  if (v.ref_) v.type_ = type_;
  return v;
}

std::shared_ptr<void> Value::Target() const {
  if (!weak_) return ref_;
  return static_cast<const std::weak_ptr<void>*>(ref_.get())->lock();
}

Value::Type Value::LiveType() const {
  return static_cast<const std::weak_ptr<void>*>(ref_.get())->expired() ? Type::None : type_;
}

bool Value::IsNull() const {
  if (type() == Type::None) return true;
  if (type_ == Type::Object) {
    const std::shared_ptr<void> target = Target();
    return !target || !static_cast<const HostObject*>(target.get())->IsAlive();
  }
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
  return type_ == Type::List ? std::static_pointer_cast<ValueList>(Target()) : nullptr;
}
std::shared_ptr<ValueDict> Value::AsDict() const {
  return type_ == Type::Dict ? std::static_pointer_cast<ValueDict>(Target()) : nullptr;
}
std::shared_ptr<Callable> Value::AsCallable() const {
  return type_ == Type::Callable ? std::static_pointer_cast<Callable>(ref_) : nullptr;
}

bool Value::SameObject(const Value& other) const {
  const Type mine = type();
  const Type theirs = other.type();
  if (mine == Type::None || theirs == Type::None) return mine == theirs;
  if (mine <= Type::Double || mine == Type::Date) return false;
  if (!weak_ && !other.weak_) return mine == theirs && ref_ == other.ref_;
  return mine == theirs && Target() == other.Target();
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
  if (a.type() != b.type()) return false;
  if (a.weak_ || b.weak_) return a.SameObject(b);  // contents may lead back round a cycle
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

std::string Value::ToString() const {
  if (weak_) {
    // Not into the contents: the link closes a cycle.
    switch (type()) {
      case Type::List: return "[...]";
      case Type::Dict: return "{...}";
      case Type::Object: return IsNull() ? std::string() : static_cast<const HostObject*>(Target().get())->ToString();
      default: return {};
    }
  }
  switch (type_) {
    case Type::None: return {};
    case Type::Bool: return scalar_.b ? "True" : "False";
    case Type::UInt64: return std::to_string(scalar_.u);
    case Type::Float: return NumberText(scalar_.f);
    case Type::Double: return NumberText(scalar_.d);
    case Type::Date: return NumberText(scalar_.d);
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
        text += key.ToString() + ": " + item.ToString();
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

// ---- DictKey

DictKey DictKey::Integer(std::int64_t value) {
  DictKey key;
  key.kind_ = Kind::Integer;
  key.scalar_.i = value;
  key.text_ = std::to_string(value);
  return key;
}

DictKey DictKey::Number(double value) {
  if (std::isnan(value)) throw std::invalid_argument("NaN cannot be a dictionary key");
  // -2^63 <= value < 2^63: the whole values an integer key can hold.
  if (std::trunc(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
    return Integer(static_cast<std::int64_t>(value));
  }
  DictKey key;
  key.kind_ = Kind::Number;
  key.scalar_.d = value;
  key.text_ = NumberText(value);
  return key;
}

DictKey DictKey::Flag(bool value) {
  DictKey key;
  key.kind_ = Kind::Flag;
  key.scalar_.b = value;
  key.text_ = value ? "True" : "False";
  return key;
}

std::optional<DictKey> DictKey::Of(const Value& value) {
  using T = Value::Type;
  switch (value.type()) {
    case T::Text: return DictKey(value.AsText());
    case T::Bool: return Flag(value.AsBool());
    case T::UInt64: {
      const auto u = static_cast<std::uint64_t>(value.AsInt());
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Number(static_cast<double>(u));
      return Integer(static_cast<std::int64_t>(u));
    }
    case T::Float:
    case T::Double: {
      const double d = value.AsDouble();
      if (std::isnan(d)) return std::nullopt;
      return Number(d);
    }
    default:
      if (value.IsInteger()) return Integer(value.AsInt());
      return std::nullopt;
  }
}

Value DictKey::ToValue() const {
  switch (kind_) {
    case Kind::Integer: return Value(static_cast<long long>(scalar_.i));
    case Kind::Number: return Value(scalar_.d);
    case Kind::Flag: return Value(scalar_.b);
    default: return Value(text_);
  }
}

namespace {

std::size_t Mix(std::uint64_t bits) {
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<std::size_t>(bits);
}

}  // namespace

std::size_t DictKey::Hash() const {
  switch (kind_) {
    case Kind::Integer: return Mix(static_cast<std::uint64_t>(scalar_.i));
    case Kind::Number: {
      std::uint64_t bits = 0;
      static_assert(sizeof bits == sizeof scalar_.d);
      std::memcpy(&bits, &scalar_.d, sizeof bits);
      return Mix(bits ^ 0x9e3779b97f4a7c15ULL);
    }
    case Kind::Flag: return scalar_.b ? 0x51 : 0x50;
    default: return HashText(text_);
  }
}

bool operator==(const DictKey& a, const DictKey& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case DictKey::Kind::Integer: return a.scalar_.i == b.scalar_.i;
    case DictKey::Kind::Number: return a.scalar_.d == b.scalar_.d;
    case DictKey::Kind::Flag: return a.scalar_.b == b.scalar_.b;
    default: return a.text_ == b.text_;
  }
}

// ---- ValueDict

namespace {

// Dictionaries up to this size are searched entry by entry: cheaper than
// hashing for the small records most of them are.
constexpr std::size_t kLinearLimit = 8;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

bool Matches(const DictKey& stored, std::string_view key) { return stored == key; }
bool Matches(const DictKey& stored, const DictKey& key) { return stored == key; }

}  // namespace

template <class K>
std::size_t ValueDict::Position(const K& key, std::size_t hash) const {
  if (index_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (Matches(entries_[i].first, key)) return i;
    }
    return kNotFound;
  }
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = index_[slot];
    if (held == 0) return kNotFound;
    if (Matches(entries_[held - 1].first, key)) return held - 1;
  }
}

void ValueDict::Index(std::size_t position, std::size_t hash) {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = hash & mask;
  while (index_[slot] != 0) slot = (slot + 1) & mask;
  index_[slot] = static_cast<std::uint32_t>(position + 1);
}

void ValueDict::Rebuild(std::size_t slots) {
  index_.assign(slots, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) Index(i, entries_[i].first.Hash());
}

void ValueDict::Append(DictKey key, Value value, std::size_t hash) {
  if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::length_error("dictionary too large");
  if (!key.IsText()) ++otherKeys_;
  entries_.emplace_back(std::move(key), std::move(value));
  const std::size_t size = entries_.size();
  if (index_.empty()) {
    if (size > kLinearLimit) Rebuild(std::size_t{1} << 5);
    return;
  }
  if (size * 2 > index_.size()) {
    Rebuild(index_.size() * 2);
  } else {
    Index(size - 1, hash);
  }
}

void ValueDict::EraseAt(std::size_t position) {
  if (!entries_[position].first.IsText()) --otherKeys_;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  if (entries_.size() <= kLinearLimit) {
    index_.clear();
    index_.shrink_to_fit();
  } else {
    Rebuild(index_.size());
  }
}

const Value* ValueDict::Find(std::string_view key) const {
  const std::size_t at = Position(key, index_.empty() ? 0 : DictKey::HashText(key));
  return at == kNotFound ? nullptr : &entries_[at].second;
}

Value* ValueDict::Find(std::string_view key) {
  return const_cast<Value*>(static_cast<const ValueDict*>(this)->Find(key));
}

Value ValueDict::Get(std::string_view key) const {
  const Value* found = Find(key);
  return found ? *found : Value();
}

void ValueDict::Set(std::string_view key, Value value) {
  const std::size_t hash = index_.empty() ? 0 : DictKey::HashText(key);
  const std::size_t at = Position(key, hash);
  if (at != kNotFound) {
    entries_[at].second = std::move(value);
  } else {
    Append(DictKey(key), std::move(value), hash);
  }
}

bool ValueDict::Remove(std::string_view key) {
  const std::size_t at = Position(key, index_.empty() ? 0 : DictKey::HashText(key));
  if (at == kNotFound) return false;
  EraseAt(at);
  return true;
}

const Value* ValueDict::Find(const DictKey& key) const {
  const std::size_t at = Position(key, index_.empty() ? 0 : key.Hash());
  return at == kNotFound ? nullptr : &entries_[at].second;
}

Value* ValueDict::Find(const DictKey& key) {
  return const_cast<Value*>(static_cast<const ValueDict*>(this)->Find(key));
}

Value ValueDict::Get(const DictKey& key) const {
  const Value* found = Find(key);
  return found ? *found : Value();
}

void ValueDict::Set(DictKey key, Value value) {
  const std::size_t hash = index_.empty() ? 0 : key.Hash();
  const std::size_t at = Position(key, hash);
  if (at != kNotFound) {
    entries_[at].second = std::move(value);
  } else {
    Append(std::move(key), std::move(value), hash);
  }
}

bool ValueDict::Remove(const DictKey& key) {
  const std::size_t at = Position(key, index_.empty() ? 0 : key.Hash());
  if (at == kNotFound) return false;
  EraseAt(at);
  return true;
}

}  // namespace platform
