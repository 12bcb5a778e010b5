#pragma once

#include <memory>
#include <string>

#include "core/BindingMode.h"
#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace zu::framework::data::binding {

// One kept binding: which record is copied onto which object, through which
// map (source property name -> target member name, texts).
class BindingRelationship {
 public:
  // Extra arguments of the bind call, kept and never read.
  platform::ValueList args;
  platform::ValueDict map;
  BindingMode mode = BindingMode::ONE_TIME;
  std::shared_ptr<DependencyObject> source;
  // Held past its destruction, so a destroyed target component can still be
  // recognised and unbound.
  std::shared_ptr<platform::HostObject> target;

  // "[BindingRelationship:from:<source type>,to:<target type>,mode:<mode>]"
  // followed by the map as JSON.
  std::string ToString() const;
};

}  // namespace zu::framework::data::binding
