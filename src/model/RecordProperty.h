#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/DependencyObject.h"
#include "platform/runtime/Value.h"

// Reads and writes of record properties in their own types. A property keeps
// its value in the record's table under its key; a read of an absent key gives
// the property's default without storing it. A stored value must be of the
// property's own kind: a 64-bit number read through a 32-bit property, a text
// read through a number, or none read through a number is a type error, as a
// cast of the stored object would be. The typed setters always store the
// property's own kind, so only keys shared by properties of different widths
// and values stored through SET by hand can meet one.
namespace model {

using zu::framework::data::DependencyObject;

class RecordTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool ReadFlag(const DependencyObject& record, std::string_view key, bool fallback);
std::int32_t ReadInt32(const DependencyObject& record, std::string_view key, std::int32_t fallback);
std::int64_t ReadInt64(const DependencyObject& record, std::string_view key, std::int64_t fallback);
std::uint64_t ReadUInt64(const DependencyObject& record, std::string_view key, std::uint64_t fallback);
float ReadFloat(const DependencyObject& record, std::string_view key, float fallback);
// A text property for host code: a stored none reads as the empty text.
std::string ReadString(const DependencyObject& record, std::string_view key, std::string_view fallback);

// Reference kinds read as the stored value itself (shared, not copied): a
// text, list, string-keyed table or host object, or none.
platform::Value ReadText(const DependencyObject& record, std::string_view key, const platform::Value& fallback = {});
platform::Value ReadList(const DependencyObject& record, std::string_view key);
platform::Value ReadTable(const DependencyObject& record, std::string_view key);
platform::Value ReadObject(const DependencyObject& record, std::string_view key);

// A host object of class T, or null when none is stored.
template <class T>
std::shared_ptr<T> ReadRecord(const DependencyObject& record, std::string_view key) {
  const platform::Value stored = ReadObject(record, key);
  if (stored.IsNull()) return nullptr;
  auto typed = stored.AsObject<T>();
  if (!typed) {
    throw RecordTypeError(std::string(record.ClassName()) + ": the object under \"" + std::string(key) +
                          "\" is a " + std::string(stored.AsObject()->ClassName()) + ", not a " +
                          std::string(T::kClassName));
  }
  return typed;
}

// Values a script hands to a reference-typed setter, checked for the
// property's kind: none, or a list (a table); none, or a string-keyed table
// (an empty table arrives as an empty list and counts as an empty table);
// none, or a host object. `what` names the property in the error.
platform::Value ListArgument(const platform::Value& value, std::string_view what);
platform::Value TableArgument(const platform::Value& value, std::string_view what);
platform::Value ObjectArgument(const platform::Value& value, std::string_view what);
platform::Value TextArgument(const platform::Value& value, std::string_view what);

}  // namespace model
