#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/BindingMode.h"
#include "core/IBindingMethod.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace zu::framework::data::binding {

// The entry to property binding: every call goes to each binding method in
// turn. Made on first use with one DataPropertyBinding, and kept for the
// whole process. Main thread only.
class Binding {
  PLATFORM_CLASS_NAME("zu.framework.data.binding.Binding")

 public:
  // Creates the methods once; every operation below runs it first.
  static void init();
  // The methods, without creating them.
  static std::vector<std::shared_ptr<IBindingMethod>>& methods();

  // True at the first method that takes the binding; false when none does.
  // Copies the mapped members at once either way (see DataPropertyBinding);
  // a failed copy is logged, never thrown.
  static bool bind(const std::shared_ptr<platform::HostObject>& source,
                   const std::shared_ptr<platform::HostObject>& target,
                   const std::optional<platform::ValueDict>& map, BindingMode mode,
                   const platform::ValueList& args = {});
  static void unbind(const std::shared_ptr<platform::HostObject>& source,
                     const std::shared_ptr<platform::HostObject>& target);
  static void unbindFromSource(const std::shared_ptr<platform::HostObject>& source);
  static void unbindFromTarget(const std::shared_ptr<platform::HostObject>& target);
  static void clear();

 private:
  static std::vector<std::shared_ptr<IBindingMethod>> _methods;
  static bool inited;
};

}  // namespace zu::framework::data::binding
