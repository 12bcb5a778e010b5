#pragma once

#include "platform/engine/Component.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

// The declaration of a component class: a class builder that also knows how
// the engine makes and copies the component, so templates and scripts can add
// one by the class's name.
template <class T>
ClassBuilder<T> ComponentClass() {
  ClassBuilder<T> builder;
  builder.Component(ComponentType::Of<T>());
  return builder;
}

}  // namespace platform
