#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace zu::framework::utils {

// Copies members between objects by name at run time, through the class
// registry: a source member is a declared property (else field) of the
// source's class, a target member a declared field (else property) of the
// target's class. A dictionary source (parsed JSON included) gives the text
// form of its entries, converted to the target member's kind. Copy failures
// are logged as "Copy Error:" + the reason, never thrown.
class ObjectUtils {
  PLATFORM_CLASS_NAME("zu.framework.utils.ObjectUtils")

 public:
  // Every entry of `map` (source member -> target member), in its order; the
  // target's own member names when no map is given. An entry that is not a
  // pair of texts is passed on as absent members, and fails.
  static void copyValues(const platform::Value& source, const std::shared_ptr<platform::HostObject>& target,
                         const std::optional<platform::ValueDict>& map, bool reversal);
  // One member. A target component that is destroyed, without its object, or
  // disabled is unbound from the source instead of written.
  static void copyValue(const platform::Value& source, const std::shared_ptr<platform::HostObject>& target,
                        const std::optional<std::string>& sourceMember,
                        const std::optional<std::string>& targetMember, bool reversal);
  // A dictionary is its own map; any other object maps each of its class's
  // instance fields, then properties (bases included), to itself.
  static platform::ValueDict getMapList(const platform::Value& source);

  // One new instance of the class named `type` per element, filled from it.
  // The JSON form takes the elements of a list (or of JSON text holding one).
  static platform::ValueList getTypeArrayFromJson(const platform::Value& data, std::string_view type,
                                                  const std::optional<platform::ValueDict>& map);
  // The same, replacing each element of `array` in place; returns it.
  static platform::ValueList& replaceArrayItems(platform::ValueList& array, std::string_view type,
                                                const std::optional<platform::ValueDict>& map);
  template <class T>
  static std::vector<std::shared_ptr<T>> replaceArrayItems(const platform::ValueList& array,
                                                           const std::optional<platform::ValueDict>& map) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(array.size());
    for (const platform::Value& element : array) {
      auto instance = std::make_shared<T>();
      copyValues(element, instance, map, false);
      out.push_back(std::move(instance));
    }
    return out;
  }
};

}  // namespace zu::framework::utils
