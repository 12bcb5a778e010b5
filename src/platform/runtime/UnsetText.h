#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

// Texts that may be unset, as the scripts see them: nil (none) while unset,
// and nil assigned unsets them; any other value is stored as its text. The
// one rule for every such field a layer declares to the registry.
namespace platform {

inline Value TextOrNil(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

inline void AssignText(std::optional<std::string>& text, const Value& value) {
  if (value.IsNull()) {
    text.reset();
  } else {
    text = value.ToString();
  }
}

// The getter and setter of such a field of T, for ClassBuilder's Property.
template <class T>
auto TextGetter(std::optional<std::string> T::*field) {
  return [field](const T& self) { return TextOrNil(self.*field); };
}

template <class T>
auto TextSetter(std::optional<std::string> T::*field) {
  return [field](T& self, const Value& value) { AssignText(self.*field, value); };
}

}  // namespace platform
