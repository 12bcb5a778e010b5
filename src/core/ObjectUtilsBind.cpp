#include <optional>
#include <string>

#include "core/CoreClasses.h"
#include "core/ObjectUtils.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareObjectUtils(platform::ClassRegistry& registry) {
  using platform::HostObject;
  using platform::Value;
  using platform::ValueDict;
  using platform::ValueList;
  using zu::framework::utils::ObjectUtils;
  platform::ClassBuilder<ObjectUtils>()
      .Static("copyValues",
              [](const Value& source, const Value& target, const std::optional<ValueDict>& map, bool reversal) {
                ObjectUtils::copyValues(source, target.AsObject<HostObject>(), map, reversal);
              })
      .Static("copyValue",
              [](const Value& source, const Value& target, const std::optional<std::string>& sourceMember,
                 const std::optional<std::string>& targetMember, bool reversal) {
                ObjectUtils::copyValue(source, target.AsObject<HostObject>(), sourceMember, targetMember, reversal);
              })
      .Static("getMapList", &ObjectUtils::getMapList)
      .Static("getTypeArrayFromJson", &ObjectUtils::getTypeArrayFromJson)
      .Static("replaceArrayItems",
              [](ValueList array, const std::string& type, const std::optional<ValueDict>& map) {
                return ObjectUtils::replaceArrayItems(array, type, map);
              })
      .Register(registry);
}

}  // namespace Lbind
