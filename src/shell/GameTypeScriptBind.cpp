#include "platform/engine/ComponentClass.h"
#include "shell/GameTypeScript.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareGameTypeScript(platform::ClassRegistry& registry) {
  using GameType = GameTypeScript::GameType;
  using InterfaceState = GameTypeScript::InterfaceState;
  platform::ComponentClass<GameTypeScript>()
      .StaticField("_gameType", &GameTypeScript::_gameType)
      .StaticField("_InterState", &GameTypeScript::_InterState)
      .Register(registry);
  platform::ClassBuilder<GameType>("GameTypeScript.GameType")
      .Enum("none", GameType::none)
      .Enum("baccarat", GameType::baccarat)
      .Enum("blackjack", GameType::blackjack)
      .Enum("Slot", GameType::Slot)
      .Enum("Roulett", GameType::Roulett)
      .Register(registry);
  platform::ClassBuilder<InterfaceState>("GameTypeScript.InterfaceState")
      .Enum("first", InterfaceState::first)
      .Enum("second", InterfaceState::second)
      .Register(registry);
}

}  // namespace Lbind
