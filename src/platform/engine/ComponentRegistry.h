#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace platform {

// Component classes by full name, so templates and scripts can add a
// component by the name of its class. A class is known from its first
// AddComponent on, or once registered explicitly at start-up.
class ComponentRegistry {
 public:
  static void Register(const ComponentType& type);
  template <class T>
  static void Register() {
    Register(ComponentType::Of<T>());
  }
  static const ComponentType* Find(std::string_view className);
};

}  // namespace platform
