#include "net/ObjectFactory.h"

#include <mutex>
#include <span>
#include <unordered_set>

#include "platform/runtime/ClassRegistry.h"

namespace {

// Read far more often than written; every access is short.
std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_set<std::string>& Cache() {
  static std::unordered_set<std::string> cache;
  return cache;
}

}  // namespace

std::optional<std::string> ObjectFactory::Locate(const std::optional<std::string>& name) {
  if (!name || name->empty()) return std::nullopt;
  const std::lock_guard lock(CacheLock());
  if (Cache().contains(*name)) return *name;
  return std::nullopt;
}

bool ObjectFactory::AddTypeToCache(const platform::ClassRegistry& registry, const std::string& fullName) {
  if (registry.Find(fullName) == nullptr) return false;
  const std::lock_guard lock(CacheLock());
  Cache().insert(fullName);
  return true;
}

platform::Value ObjectFactory::CreateInstance(const platform::ClassRegistry& registry,
                                              const std::optional<std::string>& name) {
  const std::optional<std::string> located = Locate(name);
  if (!located) return {};
  const platform::ClassInfo* info = registry.Find(*located);
  if (info == nullptr) return {};
  for (const platform::Overload& constructor : info->constructors) {
    if (!constructor.variadic && constructor.params.empty()) return constructor.invoke(std::span<const platform::Value>{});
  }
  return {};
}

void ObjectFactory::Reset() {
  const std::lock_guard lock(CacheLock());
  Cache().clear();
}
