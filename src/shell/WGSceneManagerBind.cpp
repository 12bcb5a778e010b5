#include "platform/engine/ComponentClass.h"
#include "shell/ShellClasses.h"
#include "shell/WGSceneManager.h"

namespace Lbind {

void DeclareWGSceneManager(platform::ClassRegistry& registry) {
  platform::ComponentClass<WGSceneManager>()
      .Method("toScene", &WGSceneManager::toScene)
      .Method("pushScene", &WGSceneManager::pushScene)
      .Method("popScene", &WGSceneManager::popScene)
      .Register(registry);
}

}  // namespace Lbind
