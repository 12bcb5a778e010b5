#pragma once

// Small checks and calls shared by the members of Util that take scene
// objects and script functions.

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/runtime/Value.h"

namespace util_support {

inline bool Missing(const platform::Object* object) { return object == nullptr || !object->IsAlive(); }

template <class T>
const T& Require(const T* object, std::string_view member) {
  if (Missing(object)) throw std::invalid_argument(std::string(member) + ": the object is missing");
  return *object;
}

// Calls a script function held as a value. Anything else fails here, when
// its event fires.
inline void CallScript(const platform::Value& function, std::initializer_list<platform::Value> args,
                       std::string_view member) {
  const std::shared_ptr<platform::Callable> callable = function.AsCallable();
  if (!callable) throw std::invalid_argument(std::string(member) + ": the handler is not a function");
  const std::vector<platform::Value> list(args);
  callable->Invoke(list);
}

}  // namespace util_support
