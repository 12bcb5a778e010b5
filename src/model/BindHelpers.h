#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

// Texts that may be unset, as the scripts see them: nil while unset, and nil
// assigned unsets them (any other value is stored as its text).
namespace model::bind {

inline platform::Value TextOrNil(const std::optional<std::string>& text) {
  return text ? platform::Value(*text) : platform::Value();
}

inline void AssignText(std::optional<std::string>& text, const platform::Value& value) {
  if (value.IsNull()) {
    text.reset();
  } else {
    text = value.ToString();
  }
}

template <class T>
auto TextGetter(std::optional<std::string> T::*field) {
  return [field](const T& self) { return TextOrNil(self.*field); };
}

template <class T>
auto TextSetter(std::optional<std::string> T::*field) {
  return [field](T& self, const platform::Value& value) { AssignText(self.*field, value); };
}

}  // namespace model::bind
