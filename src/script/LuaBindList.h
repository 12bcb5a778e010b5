#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {
class ClassRegistry;
}

namespace Lbind {

// One entry of the export list. An entry is the app's own class or one of the
// platform's (the engine's, an SDK's), and is either built (registered under
// `name`) or a marked place, kept in its position until its class is built.
struct BindEntry {
  enum class Origin : std::uint8_t { Own, Platform };
  Origin origin = Origin::Own;
  // The full name the class registers under; for a platform place not built
  // yet, empty.
  std::string_view name;
  // What a platform entry is ("the platform's list of texts"); empty for the
  // app's own classes, which the name says.
  std::string_view kind;
  bool built = true;
};

// The export list: the classes the scripts see as globals, in their fixed
// order (a base before the classes derived from it). Every entry of the
// system's list is here, in its place; a class not built yet has its place
// marked, and building it means registering it and marking its place built.
// Each layer puts its classes into the class registry; the environment
// installs the built ones, each with its nested enumerations, from there.
class BindCustom {
 public:
  // Every entry, built or not, in order.
  static std::span<const BindEntry> Entries();
  // The full names of the built entries, in order: what the environment installs.
  static std::span<const std::string_view> GetBindList();
  // Built entries the registry does not hold: empty when the app's
  // registrations are complete.
  static std::vector<std::string_view> Missing(const platform::ClassRegistry& registry);
};

}  // namespace Lbind
