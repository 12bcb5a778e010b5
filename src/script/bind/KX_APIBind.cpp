#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/KX_API.h"
#include "script/bind/Binds.h"

namespace Lbind {

void DeclareKX_API() {
  static const bool declared = [] {
    DeclareAPI();
    platform::ClassBuilder<KX_API>("KX_API")
        .Base("API")
        .StaticProperty("KXDLL", [] { return std::string(KX_API::KXDLL); })
        // A script's bytes are a text, which cannot change in place: the
        // transformed bytes come back instead.
        .Static("RC4",
                [](platform::ByteVector input) {
                  KX_API::RC4(input);
                  return input;
                })
        .Register();
    return true;
  }();
  (void)declared;
}

void BindKX_API(platform::LuaState& state) {
  DeclareKX_API();
  Publish(state, "KX_API");
}

}  // namespace Lbind
