#include "script/HostLookup.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/runtime/ClassRegistry.h"

namespace HostLookup {

bool CallStatic(std::string_view className, std::string_view method, std::span<const platform::Value> args) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(className);
  const platform::MethodInfo* found = info ? registry.FindMethod(*info, method, true) : nullptr;
  if (found == nullptr) {
    platform::Log::Error(std::string(className) + "." + std::string(method) + " is not registered");
    return false;
  }
  for (const platform::Overload& overload : found->overloads) {
    if (overload.variadic || overload.params.size() != args.size()) continue;
    try {
      overload.invoke(args);
      return true;
    } catch (const std::exception& e) {
      platform::Log::Error(std::string(className) + "." + std::string(method) + ": " + e.what());
      return false;
    }
  }
  platform::Log::Error(std::string(className) + "." + std::string(method) + ": no form takes " +
                       std::to_string(args.size()) + " arguments");
  return false;
}

std::optional<platform::Value> GetStatic(std::string_view className, std::string_view property) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(className);
  const platform::PropertyInfo* found = info ? registry.FindProperty(*info, property, true) : nullptr;
  if (found == nullptr) {
    platform::Log::Error(std::string(className) + "." + std::string(property) + " is not registered");
    return std::nullopt;
  }
  try {
    return found->get(platform::Value());
  } catch (const std::exception& e) {
    platform::Log::Error(std::string(className) + "." + std::string(property) + ": " + e.what());
    return std::nullopt;
  }
}

}  // namespace HostLookup
