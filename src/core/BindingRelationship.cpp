#include "core/BindingRelationship.h"

#include "platform/runtime/ValueJson.h"

namespace zu::framework::data::binding {

std::string BindingRelationship::ToString() const {
  auto typeName = [](const platform::HostObject* object) {
    return object ? std::string(object->ClassName()) : std::string();
  };
  return "[BindingRelationship:from:" + typeName(source.get()) + ",to:" + typeName(target.get()) +
         ",mode:" + BindingModeName(mode) + "]" + platform::ToJson(platform::Value(map));
}

}  // namespace zu::framework::data::binding
