/*
 * Maps class names to component types in one process-wide table, with a mutex held for each
 * access.
 */
#include "platform/engine/ComponentRegistry.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string_view, const ComponentType*> byName;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void ComponentRegistry::Register(const ComponentType& type) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The first type registered under a name stays. The map holds only a view and a pointer, so the
  // name and the type must outlive it.
  registry.byName.emplace(type.className, &type);
}

const ComponentType* ComponentRegistry::Find(std::string_view className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.byName.find(className);
  return it == registry.byName.end() ? nullptr : it->second;
}

}  // namespace platform
