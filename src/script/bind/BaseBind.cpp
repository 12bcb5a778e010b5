#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"
#include "shell/Base.h"

namespace Lbind {

void DeclareBase() {
  static const bool declared = [] {
    platform::ClassBuilder<Base>("Base")
        .StaticField("IOS_IPAD", &Base::IOS_IPAD)
        .StaticField("IOS_IPHONE", &Base::IOS_IPHONE)
        .StaticField("PC", &Base::PC)
        .StaticField("inited", &Base::inited)
        .Static("init", &Base::init)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindBase(platform::LuaState& state) {
  DeclareBase();
  Publish(state, "Base");
}

}  // namespace Lbind
