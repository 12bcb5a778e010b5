/*
 * Registers the static debug members for scripts and publishes the class into a Lua state. The obj
 * property is read through lock() and assigned from a shared pointer, so scripts handle the object
 * and not the stored reference.
 */
#include "core/DebugTools.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

void DeclareDebugTools() {
  static const bool declared = [] {
    platform::ClassBuilder<DebugTools>("DebugTools")
        .StaticField("log", &DebugTools::log)
        .StaticProperty(
            "obj", [] { return DebugTools::obj.lock(); },
            [](const std::shared_ptr<platform::GameObject>& value) { DebugTools::obj = value; })
        .Static("Feed", &DebugTools::Feed)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindDebugTools(platform::LuaState& state) {
  DeclareDebugTools();
  Publish(state, "DebugTools");
}

}  // namespace Lbind
