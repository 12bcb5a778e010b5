#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace platform {
class ClassRegistry;
}

namespace Lbind {

// The export list: the full names of the app's classes that the scripts see
// as globals, in their fixed order (a base before the classes derived from
// it). A class joins the list in its place when it is built. Each layer puts
// its classes into the class registry; the environment installs the listed
// ones, each with its nested enumerations, from there.
class BindCustom {
 public:
  static std::span<const std::string_view> GetBindList();
  // The listed names the registry does not hold: empty when the app's
  // registrations are complete.
  static std::vector<std::string_view> Missing(const platform::ClassRegistry& registry);
};

}  // namespace Lbind
