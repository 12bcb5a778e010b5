#include "net/NetClasses.h"
#include "net/WebClientEx.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

// The scripts make it themselves to download files, and get one back from
// the facade's form posts; the plain client's members come with the base.
void DeclareWebClientEx(platform::ClassRegistry& registry) {
  platform::ClassBuilder<WebClientEx>()
      .Base("WebClient")
      .Constructor<>()
      .Constructor<int>()
      .Property("Timeout", &WebClientEx::Timeout, &WebClientEx::SetTimeout)
      .Property("progress", [](const WebClientEx& c) { return c.progress; },
                [](WebClientEx& c, const WebClientEx::DownProgress& f) { c.progress = f; })
      .Property("complete", [](const WebClientEx& c) { return c.complete; },
                [](WebClientEx& c, const WebClientEx::DownComplete& f) { c.complete = f; })
      .Method("downFile", &WebClientEx::downFile)
      .Method("Close", &WebClientEx::Close)
      .Register(registry);
}

}  // namespace Lbind
