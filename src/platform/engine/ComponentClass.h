#pragma once

#include <string>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/EngineClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

// The declaration of a component class: a class builder that also knows how
// the engine makes and copies the component, so templates and scripts can add
// one by the class's name. Its base is the engine's behaviour or component
// class (so the scripts reach gameObject, transform and enabled on it) unless
// the declaration names another.
template <class T>
ClassBuilder<T> ComponentClass() {
  ClassBuilder<T> builder;
  builder.Component(ComponentType::Of<T>());
  builder.Base(std::string(std::is_base_of_v<Behaviour, T> ? kBehaviourClassName : kComponentClassName));
  return builder;
}

}  // namespace platform
