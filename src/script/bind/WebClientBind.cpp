#include "core/Util.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

// The plain web client the scripts hold for a transfer they started through
// Util (SendRequest, DownLoad): its state and its cancel.
void DeclareWebClient() {
  static const bool declared = [] {
    platform::ClassBuilder<Util::WebClient>("WebClient")
        .Property("contentType", &Util::WebClient::contentType)
        .Property("encoding", &Util::WebClient::encoding)
        .Property("IsBusy", &Util::WebClient::IsBusy)
        .Method("CancelAsync", &Util::WebClient::CancelAsync)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindWebClient(platform::LuaState& state) {
  DeclareWebClient();
  Publish(state, "WebClient");
}

}  // namespace Lbind
