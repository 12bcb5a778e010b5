#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/engine/Component.h"

namespace platform {

namespace detail {

inline constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;

// Where I sits in a component of its exact class, found by `find` (a
// dynamic_cast) the first time and remembered on the class's ComponentType.
std::ptrdiff_t CastOffsetSlowly(const Component& component, const std::type_info& to,
                                const void* (*find)(const Component&));

template <class I>
const void* FindInterface(const Component& component) {
  return dynamic_cast<const I*>(&component);
}

template <class I>
std::ptrdiff_t CastOffset(const Component& component) {
  const ComponentType* type = component.typeIfAttached();
  // Only a component of exactly its type's class has that class's layout.
  if (type != nullptr && type->exactType == &typeid(component)) [[likely]] {
    for (const auto& [to, offset] : type->casts) {
      if (to == &typeid(I)) return offset;
    }
  }
  return CastOffsetSlowly(component, typeid(I), &FindInterface<I>);
}

}  // namespace detail

// The component as I (a class it derives from, an interface it implements),
// or null: what dynamic_cast answers, without its search through the class's
// bases each time. The event system and the engine ask this of every
// component they pass on a hot path. Main thread only.
template <class I>
I* ComponentCast(Component& component) {
  const std::ptrdiff_t offset = detail::CastOffset<I>(component);
  if (offset == detail::kNoCast) return nullptr;
  return reinterpret_cast<I*>(reinterpret_cast<char*>(&component) + offset);
}

template <class I>
const I* ComponentCast(const Component& component) {
  const std::ptrdiff_t offset = detail::CastOffset<I>(component);
  if (offset == detail::kNoCast) return nullptr;
  return reinterpret_cast<const I*>(reinterpret_cast<const char*>(&component) + offset);
}

}  // namespace platform
