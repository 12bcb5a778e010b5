#include "platform/runtime/ClassBuilder.h"
#include "script/KX_API.h"
#include "script/ScriptClasses.h"

namespace Lbind {

void DeclareKX_API(platform::ClassRegistry& registry) {
  platform::ClassBuilder<KX_API>()
      .Base("API")
      .StaticProperty("KXDLL", [] { return std::string(KX_API::KXDLL); })
      // A script's bytes are a text, which cannot change in place: the
      // transformed bytes come back instead.
      .Static("RC4",
              [](platform::ByteVector input) {
                KX_API::RC4(input);
                return input;
              })
      .Register(registry);
}

}  // namespace Lbind
