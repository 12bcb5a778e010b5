/*
 * Makes the current game type and its enum available to scripts. The enum nested in C++ is
 * registered as a class of its own under a dotted name.
 */
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"
#include "shell/GameTypeScript.h"

namespace Lbind {

void DeclareGameTypeScript() {
  static const bool declared = [] {
    using GameType = GameTypeScript::GameType;
    platform::ClassBuilder<GameTypeScript>("GameTypeScript")
        .StaticField("_gameType", &GameTypeScript::_gameType)
        .Register();
    platform::ClassBuilder<GameType>("GameTypeScript.GameType")
        .Enum("none", GameType::none)
        .Enum("baccarat", GameType::baccarat)
        .Enum("blackjack", GameType::blackjack)
        .Enum("Slot", GameType::Slot)
        .Enum("Roulett", GameType::Roulett)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindGameTypeScript(platform::LuaState& state) {
  DeclareGameTypeScript();
  Publish(state, "GameTypeScript");
  // The nested enum needs its own Publish call, with exactly the dotted name it was registered
  // under.
  Publish(state, "GameTypeScript.GameType");
}

}  // namespace Lbind
