#include "core/CoreClasses.h"
#include "core/DebugTools.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

void DeclareDebugTools(platform::ClassRegistry& registry) {
  platform::ComponentClass<DebugTools>()
      .StaticField("log", &DebugTools::log)
      .StaticProperty(
          "obj", [] { return DebugTools::obj.lock(); },
          [](const std::shared_ptr<platform::GameObject>& value) { DebugTools::obj = value; })
      .Static("Feed", &DebugTools::Feed)
      .Register(registry);
}

}  // namespace Lbind
