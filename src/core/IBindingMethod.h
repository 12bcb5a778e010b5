#pragma once

#include <memory>
#include <optional>

#include "core/BindingMode.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace zu::framework::data::binding {

// One way of binding a source onto a target. Binding asks each method in
// turn; a method that does not take the pair answers false from bind.
class IBindingMethod {
 public:
  IBindingMethod() = default;
  IBindingMethod(const IBindingMethod&) = delete;
  IBindingMethod& operator=(const IBindingMethod&) = delete;
  virtual ~IBindingMethod() = default;

  virtual bool bind(const std::shared_ptr<platform::HostObject>& orgData,
                    const std::shared_ptr<platform::HostObject>& objData,
                    const std::optional<platform::ValueDict>& objMap, BindingMode m,
                    const platform::ValueList& args) = 0;
  virtual void unbind(const std::shared_ptr<platform::HostObject>& sourceData,
                      const std::shared_ptr<platform::HostObject>& target) = 0;
  virtual void unbindFromSource(const std::shared_ptr<platform::HostObject>& sourceData) = 0;
  virtual void unbindFromTarget(const std::shared_ptr<platform::HostObject>& target) = 0;
  virtual void clear() = 0;
};

}  // namespace zu::framework::data::binding
