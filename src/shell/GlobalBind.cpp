#include "platform/runtime/ClassBuilder.h"
#include "shell/Global.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareGlobal(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Global>()
      .StaticField("ListPanel", &Global::ListPanel)
      .StaticField("list_count", &Global::list_count)
      .StaticField("list_currentIndex", &Global::list_currentIndex)
      .StaticField("list_offset", &Global::list_offset)
      .StaticField("list_go_name", &Global::list_go_name)
      .Static("isInGame", &Global::isInGame)
      .Static("isInHall", &Global::isInHall)
      .Static("isBanker", &Global::isBanker)
      .Static("reloadUserInfo", &Global::reloadUserInfo)
      .Static("goToHall", &Global::goToHall)
      .Static("goToLogin", &Global::goToLogin)
      .Static("goToloadScene", &Global::goToloadScene)
      .Static("goToGame", &Global::goToGame)
      .Static("goToBastGame", &Global::goToBastGame)
      .Static("goToBaccGame", &Global::goToBaccGame)
      .Register(registry);
}

}  // namespace Lbind
