/*
 * Exposes the ComEvent constants to Lua by declaring the class with the registry, then publishing
 * it by name into the given state.
 */
#include <string>

#include "core/ComEvent.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

// Every constant as a read-only static text.
void DeclareComEvent() {
  static const bool declared = [] {
    platform::ClassBuilder<ComEvent> builder("ComEvent");
    for (const auto& [name, value] : ComEvent::All()) {
      // The getter holds its own copy of value, as the loop variable is gone when it runs.
      builder.StaticProperty(name, [value = value] { return std::string(value); });
    }
    builder.Register();
    return true;
  }();
  (void)declared;
}

void BindComEvent(platform::LuaState& state) {
  DeclareComEvent();
  Publish(state, "ComEvent");
}

}  // namespace Lbind
