#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace platform {
class ClassRegistry;
}

// Where AMF3 class names would be resolved to the client's classes. The
// client maps none: the cache starts empty and nothing in the client fills
// it, so every look-up finds nothing and the reader decodes typed objects
// as ASObjects that keep their type name. A class added to the cache (by
// its full name in the class registry) is found and made by name.
class ObjectFactory {
  PLATFORM_CLASS_NAME("ObjectFactory")

 public:
  // The cached class's full name; none for an absent or empty name and for
  // any name not in the cache.
  static std::optional<std::string> Locate(const std::optional<std::string>& name);
  static std::optional<std::string> LocateInLac(const std::optional<std::string>& name) { return Locate(name); }
  static bool ContainsType(const std::optional<std::string>& name) { return Locate(name).has_value(); }
  // Caches the registered class of that full name; false when the registry
  // has no such class.
  static bool AddTypeToCache(const platform::ClassRegistry& registry, const std::string& fullName);
  // A new instance of the located class, made by its constructor without
  // arguments; none when nothing is located or it has no such constructor.
  static platform::Value CreateInstance(const platform::ClassRegistry& registry, const std::optional<std::string>& name);
  // Empties the cache (for tests).
  static void Reset();
};
