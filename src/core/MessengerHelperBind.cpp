#include "core/CoreClasses.h"
#include "core/MessengerHelper.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

// The scripts may run the component's two reactions themselves.
void DeclareMessengerHelper(platform::ClassRegistry& registry) {
  platform::ComponentClass<MessengerHelper>()
      .Method("OnDisable", &MessengerHelper::OnDisable)
      .Method("OnApplicationQuit", &MessengerHelper::OnApplicationQuit)
      .Register(registry);
}

}  // namespace Lbind
