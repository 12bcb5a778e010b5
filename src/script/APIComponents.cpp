// The facade's components by class name.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"

namespace {

// The registered name of the class asked for: the name as given when the
// registry knows it, else a platform class of that short name.
std::string ClassNameOf(std::string_view classname) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  if (registry.Find(classname) != nullptr) return std::string(classname);
  const std::string platformName = "Engine." + std::string(classname);
  if (classname.find('.') == std::string_view::npos && registry.Find(platformName) != nullptr) return platformName;
  return std::string(classname);
}

bool IsOfClass(const platform::Component& component, std::string_view fullName) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(component.ClassName());
  if (info == nullptr) return component.ClassName() == fullName;
  for (const platform::ClassInfo* c : registry.Chain(*info)) {
    if (c->fullName == fullName) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<platform::Component> API::AddComponent(platform::GameObject* obj, std::string_view classname) {
  if (obj == nullptr || !obj->IsAlive()) {
    platform::Log::Error("AddComponent asking for type '" + std::string(classname) + "' on no object");
    return nullptr;
  }
  // The object logs an unknown or unmakeable class and gives none.
  return obj->AddComponent(ClassNameOf(classname));
}

std::shared_ptr<platform::Component> API::AddMissComponent(platform::GameObject* obj, std::string_view classname) {
  if (obj == nullptr || !obj->IsAlive()) {
    platform::Log::Error("AddMissComponent asking for type '" + std::string(classname) + "' on no object");
    return nullptr;
  }
  const std::string fullName = ClassNameOf(classname);
  for (const auto& component : obj->components()) {
    if (component->IsAlive() && IsOfClass(*component, fullName)) return component;
  }
  return obj->AddComponent(fullName);
}
