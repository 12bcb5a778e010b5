#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/runtime/Value.h"

// Static members of classes in the layers above, reached by name through the
// class registry, as the scripts reach them. Each gives nothing (and logs)
// when the class or member is not registered or the call fails.
namespace HostLookup {

bool CallStatic(std::string_view className, std::string_view method, std::span<const platform::Value> args);
std::optional<platform::Value> GetStatic(std::string_view className, std::string_view property);

}  // namespace HostLookup
