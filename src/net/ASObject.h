#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// The dictionary form of an AMF3 object: text keys to values in the order
// they were first added (replacing a value keeps its place), with the AMF3
// class name of a typed object. Every object the codec decodes becomes one,
// and it is the only kind of object the codec encodes.
//
// A decoded member that refers back to a container still being decoded
// around it (an object graph that holds itself) is kept as a weak link
// (Value::WeakLink): reading it gives the container, held strongly, while
// something else keeps that alive, so a cyclic graph is freed as soon as its
// last outside holder lets go.
class ASObject : public platform::HostObject, public std::enable_shared_from_this<ASObject> {
  PLATFORM_CLASS("ASObject")

 public:
  ASObject() = default;
  explicit ASObject(std::string typeName);
  explicit ASObject(const platform::ValueDict& entries);

  // The AMF3 class name; absent or empty for an anonymous object.
  const std::optional<std::string>& TypeName() const { return typeName_; }
  void SetTypeName(std::optional<std::string> typeName) { typeName_ = std::move(typeName); }
  bool IsTypedObject() const { return typeName_.has_value() && !typeName_->empty(); }

  std::size_t Count() const { return slots_.size(); }
  bool ContainsKey(std::string_view key) const { return Slot(key) != nullptr; }
  // The value under key, or none.
  platform::Value Get(std::string_view key) const;
  // Adds the key at the end, or replaces its value in place.
  void Set(std::string_view key, platform::Value value);
  // Adds a key that is not there yet; an existing key is an error.
  void Add(std::string_view key, platform::Value value);
  bool Remove(std::string_view key);
  void Clear();
  // Entries by position, in insertion order.
  const std::string& KeyAt(std::size_t i) const { return slots_[i].key; }
  platform::Value ValueAt(std::size_t i) const { return Read(slots_[i]); }
  std::vector<std::string> Keys() const;

  // Sets key to a weak link to target (a list, a dictionary or a host
  // object): the decoder's form of a reference back to a container that
  // holds this object.
  void SetBackReference(std::string_view key, const platform::Value& target);

  // The type name when present, then "{", the keys joined by ", ", then "}".
  std::string ToString() const override;
  // Writes every key and then its value to the engine log at error level,
  // then gives the value of key; an absent key is an error.
  platform::Value getValue(std::string_view key) const;

  // A game id the chat handler tags objects with; never on the wire.
  std::int32_t gid = 0;

 private:
  struct Entry {
    std::string key;
    platform::Value value;
  };
  static platform::Value Read(const Entry& entry) { return entry.value.IsWeak() ? entry.value.Strong() : entry.value; }
  const Entry* Slot(std::string_view key) const;
  Entry* Slot(std::string_view key);
  Entry& Place(std::string_view key);
  void Reindex();

  std::optional<std::string> typeName_;
  std::vector<Entry> slots_;
  // Built once an object holds more keys than a linear look-up suits.
  std::unique_ptr<std::unordered_map<std::string, std::size_t>> index_;
};
