#pragma once

#include <string_view>
#include <vector>

namespace platform {
class LuaState;
}

namespace Lbind {

// One registration: installs one host class (with its nested enumerations)
// in an interpreter state for the scripts.
using Registration = void (*)(platform::LuaState& state);

struct BindEntry {
  int position;                // 1-based place in the list
  std::string_view name;       // the class's full name, or what kind of class it is
  std::string_view className;  // the full name it is registered under; empty while unfilled
  Registration registration;   // null while the class does not exist in this build
};

// The export list: the ordered registrations of the app's classes that the
// scripts see by name. Each issue that adds one of these classes fills its
// entry; the order is fixed, and a base class comes before its derived ones.
class BindCustom {
 public:
  // Every entry in list order, filled or not.
  static const std::vector<BindEntry>& GetBindList();
  // Declares in the class registry every class of the list that exists, and
  // the classes outside the list that others name as base, without a state.
  static void DeclareAll();
  // The classes outside the list: the base of the data records and its
  // change event. The environment declares them before the list.
  static void DeclareHostClasses();
};

// A host callback type the scripts may supply as a script function. The
// binding layer makes such a callback from any script function passed where
// a platform::Delegate is expected (LuaDelegate.h): the same script function
// always yields an equal callback, and an error inside it is logged with its
// traceback while the caller goes on with the result type's default.
struct BridgeInfo {
  std::string_view type;       // the callback type's name
  std::string_view arguments;  // what the script function is called with
  std::string_view result;     // what it returns, "none" for nothing
};

// The callback bridges of the types that exist in this build.
class LuaDelegation {
 public:
  static const std::vector<BridgeInfo>& Bridges();
};

}  // namespace Lbind
