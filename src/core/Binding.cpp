#include "core/Binding.h"

#include "core/DataPropertyBinding.h"

namespace zu::framework::data::binding {

std::vector<std::shared_ptr<IBindingMethod>> Binding::_methods;
bool Binding::inited = false;

void Binding::init() {
  if (inited) return;
  inited = true;
  _methods.push_back(DataPropertyBinding::Create());
}

std::vector<std::shared_ptr<IBindingMethod>>& Binding::methods() { return _methods; }

bool Binding::bind(const std::shared_ptr<platform::HostObject>& source,
                   const std::shared_ptr<platform::HostObject>& target, const std::optional<platform::ValueDict>& map,
                   BindingMode mode, const platform::ValueList& args) {
  init();
  // A copy of the list: a method may be called back into while it binds.
  const auto methods = _methods;
  for (const auto& method : methods) {
    if (method->bind(source, target, map, mode, args)) return true;
  }
  return false;
}

void Binding::unbind(const std::shared_ptr<platform::HostObject>& source,
                     const std::shared_ptr<platform::HostObject>& target) {
  init();
  const auto methods = _methods;
  for (const auto& method : methods) method->unbind(source, target);
}

void Binding::unbindFromSource(const std::shared_ptr<platform::HostObject>& source) {
  init();
  const auto methods = _methods;
  for (const auto& method : methods) method->unbindFromSource(source);
}

void Binding::unbindFromTarget(const std::shared_ptr<platform::HostObject>& target) {
  init();
  const auto methods = _methods;
  for (const auto& method : methods) method->unbindFromTarget(target);
}

void Binding::clear() {
  init();
  const auto methods = _methods;
  for (const auto& method : methods) method->clear();
}

}  // namespace zu::framework::data::binding
