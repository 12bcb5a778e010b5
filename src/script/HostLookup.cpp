#include "script/HostLookup.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/runtime/ClassRegistry.h"

namespace HostLookup {

void Expect(platform::ClassRegistry& registry) {
  for (const platform::RegistryName& name : {kGameType, kAddLangHandler, kRemoveLangHandler, kPlayBackGround, kStopMusic}) {
    registry.Expect(name, "script");
  }
}

bool CallStatic(const platform::RegistryName& method, std::span<const platform::Value> args) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(method.className);
  const platform::MethodInfo* found = info ? registry.FindMethod(*info, method.member, true) : nullptr;
  if (found == nullptr) {
    platform::Log::Error(method.Text() + " is not registered");
    return false;
  }
  for (const platform::Overload& overload : found->overloads) {
    if (overload.variadic || overload.params.size() != args.size()) continue;
    try {
      overload.invoke(args);
      return true;
    } catch (const std::exception& e) {
      platform::Log::Error(method.Text() + ": " + e.what());
      return false;
    }
  }
  platform::Log::Error(method.Text() + ": no form takes " +
                       std::to_string(args.size()) + " arguments");
  return false;
}

std::optional<platform::Value> GetStatic(const platform::RegistryName& property) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(property.className);
  const platform::PropertyInfo* found = info ? registry.FindProperty(*info, property.member, true) : nullptr;
  if (found == nullptr) {
    platform::Log::Error(property.Text() + " is not registered");
    return std::nullopt;
  }
  try {
    return found->get(platform::Value());
  } catch (const std::exception& e) {
    platform::Log::Error(property.Text() + ": " + e.what());
    return std::nullopt;
  }
}

}  // namespace HostLookup
