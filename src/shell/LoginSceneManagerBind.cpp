#include "platform/engine/ComponentClass.h"
#include "shell/LoginSceneManager.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareLoginSceneManager(platform::ClassRegistry& registry) {
  platform::ComponentClass<LoginSceneManager>()
      .StaticField("IsTaskSever", &LoginSceneManager::IsTaskSever)
      .Register(registry);
}

}  // namespace Lbind
