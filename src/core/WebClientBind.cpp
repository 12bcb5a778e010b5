#include "core/Util.h"
#include "platform/runtime/ClassBuilder.h"
#include "core/CoreClasses.h"

namespace Lbind {

// The plain web client the scripts hold for a transfer they started through
// Util (SendRequest, DownLoad): its state and its cancel.
void DeclareWebClient(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Util::WebClient>()
      .Property("contentType", &Util::WebClient::contentType)
      .Property("encoding", &Util::WebClient::encoding)
      .Property("IsBusy", &Util::WebClient::IsBusy)
      .Method("CancelAsync", &Util::WebClient::CancelAsync)
      .Register(registry);
}

}  // namespace Lbind
