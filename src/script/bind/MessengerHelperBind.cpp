#include "core/MessengerHelper.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

// A component with no members of its own for the scripts: only its name.
void DeclareMessengerHelper() {
  static const bool declared = [] {
    platform::ClassBuilder<MessengerHelper>("MessengerHelper").Register();
    return true;
  }();
  (void)declared;
}

void BindMessengerHelper(platform::LuaState& state) {
  DeclareMessengerHelper();
  Publish(state, "MessengerHelper");
}

}  // namespace Lbind
