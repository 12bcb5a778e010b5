#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/HostObject.h"

namespace platform {

class ArgumentSource;
class Value;
class ValueDict;
using ValueList = std::vector<Value>;
using ByteVector = std::vector<std::uint8_t>;

// A host-side function the scripts or the bus can hold as a value.
class Callable : public HostObject {
 public:
  virtual Value Invoke(std::span<const Value> args) = 0;
  // The same call when nobody reads its result (a host event firing its
  // listeners): a callable that takes arguments in a form of its own has
  // them written there, with no Value made (TypedCall.h). By default the
  // arguments become Values for Invoke.
  virtual void Fire(const ArgumentSource& args);
  // Two callables made from one underlying function compare equal.
  virtual bool Equals(const Callable& other) const { return this == &other; }
  // What a host delegate made from this callable is keyed by (a receiver and
  // a tag): the same for every callable of one underlying function, so such
  // delegates compare equal too.
  virtual std::pair<const void*, std::uint64_t> DelegateIdentity() const { return {this, 0}; }
};

// A point in time as milliseconds since the Unix epoch (UTC), the form AMF3 and
// JSON dates carry.
struct DateTime {
  double millis = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The one untyped value of the host: bus arguments, record properties, decoded
// JSON and AMF3, script values. Texts, byte arrays, lists, dictionaries, host
// objects and callables are held by reference (copies share them and compare
// as the same object); scalars are fresh every time, so two scalars are never
// the same object even when equal.
//
// A weak link (WeakLink) is a list, dictionary or host object held without
// keeping it alive: the form a decoded graph that holds itself takes at the
// edge that closes the cycle, so the graph is freed with its last outside
// holder. While its target lives it reads as the target (same object, same
// contents); once the target is gone it reads as none. Conversions that
// descend into contents (ToString, ==) stop at a weak link: every cycle
// passes through one.
class Value {
 public:
  enum class Type : std::uint8_t {
    None, Bool, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double,
    Text, Bytes, Date, List, Dict, Object, Callable
  };

  Value() = default;
  Value(std::nullptr_t) {}                                                        // NOLINT
  Value(bool v) : type_(Type::Bool) { scalar_.b = v; }                            // NOLINT
  Value(std::int8_t v) : type_(Type::Int8) { scalar_.i = v; }                     // NOLINT
  Value(std::uint8_t v) : type_(Type::UInt8) { scalar_.i = v; }                   // NOLINT
  Value(std::int16_t v) : type_(Type::Int16) { scalar_.i = v; }                   // NOLINT
  Value(std::uint16_t v) : type_(Type::UInt16) { scalar_.i = v; }                 // NOLINT
  Value(std::int32_t v) : type_(Type::Int32) { scalar_.i = v; }                   // NOLINT
  Value(std::uint32_t v) : type_(Type::UInt32) { scalar_.i = v; }                 // NOLINT
  Value(long v) : type_(Type::Int64) { scalar_.i = v; }                           // NOLINT
  Value(long long v) : type_(Type::Int64) { scalar_.i = v; }                      // NOLINT
  Value(unsigned long v) : type_(Type::UInt64) { scalar_.u = v; }                 // NOLINT
  Value(unsigned long long v) : type_(Type::UInt64) { scalar_.u = v; }            // NOLINT
  Value(float v) : type_(Type::Float) { scalar_.f = v; }                          // NOLINT
  Value(double v) : type_(Type::Double) { scalar_.d = v; }                        // NOLINT
  Value(DateTime v) : type_(Type::Date) { scalar_.d = v.millis; }                 // NOLINT
  Value(const char* v) : Value(std::string(v)) {}                                 // NOLINT
  Value(std::string_view v) : Value(std::string(v)) {}                            // NOLINT
  Value(std::string v);                                                           // NOLINT
  Value(ValueList v);                                                             // NOLINT
  Value(ValueDict v);                                                             // NOLINT
  Value(std::shared_ptr<HostObject> object);                                      // NOLINT
  Value(std::shared_ptr<Callable> callable);                                      // NOLINT
  template <class T>
    requires std::is_base_of_v<HostObject, T> && (!std::is_base_of_v<Callable, T>)
  Value(std::shared_ptr<T> object) : Value(std::static_pointer_cast<HostObject>(std::move(object))) {}  // NOLINT

  static Value FromBytes(ByteVector bytes);
  static Value SharedBytes(std::shared_ptr<ByteVector> bytes);
  static Value SharedList(std::shared_ptr<ValueList> list);
  static Value SharedDict(std::shared_ptr<ValueDict> dict);
  // A weak link to a list, dictionary or host object; any other value as it is.
  static Value WeakLink(const Value& target);
  // The target of a weak link held strongly (none once it is gone); any
  // other value as it is.
  Value Strong() const;

  Type type() const { return weak_ ? LiveType() : type_; }
  bool IsWeak() const { return weak_; }
  // None, or a host object that has been destroyed: both read as nothing.
  bool IsNull() const;
  bool IsBool() const { return type() == Type::Bool; }
  bool IsInteger() const { return type_ >= Type::Int8 && type_ <= Type::UInt64; }
  bool IsNumber() const { return type_ >= Type::Int8 && type_ <= Type::Double; }
  bool IsText() const { return type() == Type::Text; }
  bool IsBytes() const { return type() == Type::Bytes; }
  bool IsDate() const { return type() == Type::Date; }
  bool IsList() const { return type() == Type::List; }
  bool IsDict() const { return type() == Type::Dict; }
  bool IsObject() const { return type() == Type::Object; }
  bool IsCallable() const { return type() == Type::Callable; }

  // Conversions between the number kinds follow C casts; other kinds give the fallback.
  bool AsBool(bool fallback = false) const;
  std::int64_t AsInt(std::int64_t fallback = 0) const;
  double AsDouble(double fallback = 0) const;
  DateTime AsDate() const { return DateTime{type_ == Type::Date ? scalar_.d : 0}; }
  // The text itself; the empty text for other kinds.
  const std::string& AsText() const;
  // Shared containers: writes through them are seen by every copy. Null for other kinds.
  std::shared_ptr<ByteVector> AsBytes() const;
  std::shared_ptr<ValueList> AsList() const;
  std::shared_ptr<ValueDict> AsDict() const;
  std::shared_ptr<Callable> AsCallable() const;
  // The host object if it is alive and of type T, else null.
  template <class T = HostObject>
  std::shared_ptr<T> AsObject() const {
    if (type_ != Type::Object) return nullptr;
    auto object = std::static_pointer_cast<HostObject>(weak_ ? Target() : ref_);
    if (!object || !object->IsAlive()) return nullptr;
    return std::dynamic_pointer_cast<T>(object);
  }

  // Reference identity: none is none; reference kinds compare by what they hold;
  // scalars are never the same object.
  bool SameObject(const Value& other) const;
  // Content equality: numbers by value across kinds, texts by content, lists and
  // dictionaries element-wise, host objects and callables by identity (or Equals).
  friend bool operator==(const Value& a, const Value& b);

  // The text form: none is empty, flags "True"/"False", numbers by the one
  // rule of number texts (NumberText.h: "100000", "1E+15", "1E-05"), texts as
  // they are, host objects by their ToString.
  std::string ToString() const;
  static std::string_view TypeName(Type type);

 private:
  // The held object itself, also through a weak link (null once it is gone).
  std::shared_ptr<void> Target() const;
  Type LiveType() const;

  Type type_ = Type::None;
  bool weak_ = false;  // ref_ holds a std::weak_ptr<void> to the target
  union Scalar {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    float f;
    double d;
  } scalar_{};
  std::shared_ptr<void> ref_;
};

// A dictionary key, of one of the kinds a script table's keys come in: a
// text, an integer, a number or a flag. As in the scripts, a number with a
// whole value is the integer key of that value (2.0 and 2 are one key), and
// a text is never a number ("2" and 2 are two keys).
class DictKey {
 public:
  enum class Kind : std::uint8_t { Text, Integer, Number, Flag };

  DictKey() = default;  // the empty text
  explicit DictKey(std::string text) : text_(std::move(text)) {}
  explicit DictKey(std::string_view text) : text_(text) {}
  explicit DictKey(const char* text) : text_(text) {}
  static DictKey Integer(std::int64_t value);
  // Throws std::invalid_argument for NaN, which no table can hold as a key.
  static DictKey Number(double value);
  static DictKey Flag(bool value);
  // The key a value of a key kind makes (texts, numbers of every width,
  // flags); nothing for the other kinds and for NaN.
  static std::optional<DictKey> Of(const Value& value);

  Kind kind() const { return kind_; }
  bool IsText() const { return kind_ == Kind::Text; }
  // The text of a text key; for the other kinds their text form ("2",
  // "0.5", "True"), kept with the key. The conversion serves the many
  // callers that only ever meet texts (record properties, JSON objects).
  const std::string& text() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT(google-explicit-constructor)
  std::int64_t integer() const { return kind_ == Kind::Integer ? scalar_.i : 0; }
  double number() const {
    return kind_ == Kind::Number ? scalar_.d : kind_ == Kind::Integer ? static_cast<double>(scalar_.i) : 0;
  }
  bool flag() const { return kind_ == Kind::Flag && scalar_.b; }

  Value ToValue() const;
  // The text form: a text as it is, numbers and flags as Value::ToString writes them.
  const std::string& ToString() const { return text_; }
  std::size_t Hash() const;
  static std::size_t HashText(std::string_view text) { return std::hash<std::string_view>{}(text); }

  friend bool operator==(const DictKey& a, const DictKey& b);
  friend bool operator==(const DictKey& a, std::string_view text) { return a.kind_ == Kind::Text && a.text_ == text; }

 private:
  Kind kind_ = Kind::Text;
  union {
    std::int64_t i;
    double d;
    bool b;
  } scalar_{};
  std::string text_;
};

// A dictionary that keeps insertion order (decoded JSON objects, AMF3
// objects, script tables that are not sequences). Keys keep their kind
// (DictKey); the text-key members serve the many dictionaries that only
// ever hold texts. Lookups are by a hash index beside the entries once a
// dictionary holds more than a handful, so building one is linear.
class ValueDict {
 public:
  using Entry = std::pair<DictKey, Value>;

  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  // The value under `key`, or none.
  Value Get(std::string_view key) const;
  // Replaces the value of a key already held (its place stays), else appends.
  void Set(std::string_view key, Value value);
  // Linear in the size: the entries after it move up.
  bool Remove(std::string_view key);

  // The same for keys of every kind.
  bool Has(const DictKey& key) const { return Find(key) != nullptr; }
  const Value* Find(const DictKey& key) const;
  Value* Find(const DictKey& key);
  Value Get(const DictKey& key) const;
  void Set(DictKey key, Value value);
  bool Remove(const DictKey& key);

  // Every key is a text.
  bool TextKeysOnly() const { return otherKeys_ == 0; }
  void Reserve(std::size_t count) { entries_.reserve(count); }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const ValueDict& a, const ValueDict& b) { return a.entries_ == b.entries_; }

 private:
  template <class K>
  std::size_t Position(const K& key, std::size_t hash) const;
  void Append(DictKey key, Value value, std::size_t hash);
  void Index(std::size_t position, std::size_t hash);
  void Rebuild(std::size_t slots);
  void EraseAt(std::size_t position);

  std::vector<Entry> entries_;
  // Open addressing over entry positions + 1 (0: free); empty while the
  // dictionary is small enough to search through.
  std::vector<std::uint32_t> index_;
  std::size_t otherKeys_ = 0;
};

}  // namespace platform
