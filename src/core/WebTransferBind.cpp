#include "core/CoreClasses.h"
#include "core/WebTransfer.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

// The plain web client the scripts hold for a transfer they started through
// Util (SendRequest, DownLoad): its state and its cancel.
void DeclareWebTransfer(platform::ClassRegistry& registry) {
  platform::ClassBuilder<WebTransfer>()
      .Property("contentType", &WebTransfer::contentType)
      .Property("encoding", &WebTransfer::encoding)
      .Property("IsBusy", &WebTransfer::IsBusy)
      .Method("CancelAsync", &WebTransfer::CancelAsync)
      .Register(registry);
}

}  // namespace Lbind
