#include "platform/runtime/HeldTable.h"

#include "platform/runtime/ClassRegistry.h"

namespace platform {

std::shared_ptr<ValueList> HostList(const Value& value) {
  if (value.IsList()) return value.AsList();
  if (!value.IsObject() || !value.AsObject<HeldTable>()) return nullptr;
  try {
    return HostForm(value).AsList();
  } catch (const ScriptError&) {
    return nullptr;
  }
}

}  // namespace platform
