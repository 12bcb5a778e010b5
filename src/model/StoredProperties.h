#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/StringTools.h"
#include "model/RecordProperty.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Value.h"

namespace model {

// Declares properties that live only in a record's table, with no C++
// accessors of their own: each stored under its own name, read in its own
// type with its default, set through SET (one change event). For records that
// host code never reads by property (the lobby badges, the emotes, the older
// friend and table records). Use it beside the class's ClassBuilder:
//
//   platform::ClassBuilder<SmileObj> builder;
//   builder.Base(...).Constructor<>();
//   model::StoredProperties<SmileObj>(builder).Int32("pid", 0).Int32("deadline", 0);
//   builder.Register(registry);
template <class T>
class StoredProperties {
 public:
  explicit StoredProperties(platform::ClassBuilder<T>& builder) : builder_(builder) {}

  StoredProperties& Flag(std::string_view name, bool fallback) {
    const std::string key(name);
    builder_.Property(
        name, [key, fallback](const T& self) { return ReadFlag(self, key, fallback); },
        [key](T& self, bool value) { self.SET(key, value); });
    return *this;
  }
  StoredProperties& Int32(std::string_view name, std::int32_t fallback) {
    const std::string key(name);
    builder_.Property(
        name, [key, fallback](const T& self) { return ReadInt32(self, key, fallback); },
        [key](T& self, std::int32_t value) { self.SET(key, value); });
    return *this;
  }
  StoredProperties& Int64(std::string_view name, std::int64_t fallback) {
    const std::string key(name);
    builder_.Property(
        name, [key, fallback](const T& self) { return ReadInt64(self, key, fallback); },
        [key](T& self, std::int64_t value) { self.SET(key, value); });
    return *this;
  }
  // A text, or none when none was set.
  StoredProperties& Text(std::string_view name, std::string_view fallback) {
    const std::string key(name);
    const platform::Value initial(fallback);
    builder_.Property(
        name, [key, initial](const T& self) { return ReadText(self, key, initial); },
        [key](T& self, const platform::Value& value) { self.SET(key, TextArgument(value, key)); });
    return *this;
  }
  // A text stored URL-unescaped ("+" a space, "%hh" bytes read as UTF-8).
  StoredProperties& UrlText(std::string_view name, std::string_view fallback) {
    const std::string key(name);
    const platform::Value initial(fallback);
    builder_.Property(
        name, [key, initial](const T& self) { return ReadText(self, key, initial); },
        [key](T& self, const platform::Value& value) {
          const platform::Value text = TextArgument(value, key);
          self.SET(key, text.IsNull() ? text : platform::Value(StringTools::urlDecode(text.AsText()).value_or("")));
        });
    return *this;
  }
  StoredProperties& List(std::string_view name) {
    const std::string key(name);
    builder_.Property(
        name, [key](const T& self) { return ReadList(self, key); },
        [key](T& self, const platform::Value& value) { self.SET(key, ListArgument(value, key)); });
    return *this;
  }
  // A host object (a texture, a sprite), or none.
  StoredProperties& Object(std::string_view name) {
    const std::string key(name);
    builder_.Property(
        name, [key](const T& self) { return ReadObject(self, key); },
        [key](T& self, const platform::Value& value) { self.SET(key, ObjectArgument(value, key)); });
    return *this;
  }

 private:
  platform::ClassBuilder<T>& builder_;
};

}  // namespace model
