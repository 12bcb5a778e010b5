#include "platform/runtime/ClassBuilder.h"
#include "shell/Global.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareGlobal(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Global>()
      .Static("goToGame", &Global::goToGame)
      .Static("goToBaccGame", &Global::goToBaccGame)
      .Register(registry);
}

}  // namespace Lbind
