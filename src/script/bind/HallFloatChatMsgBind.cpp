/*
 * Lets scripts read and set the current scene of the floating chat message and reach its instance.
 * The outer class and its scene enum are declared together, then published one after the other.
 */
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"
#include "ui/HallFloatChatMsg.h"

namespace Lbind {

void DeclareHallFloatChatMsg() {
  static const bool declared = [] {
    using GameScene = HallFloatChatMsg::GameScene;
    // The instance is handed out through lock() and assigned from a shared pointer, under the
    // spelling "intance" that scripts must use.
    platform::ClassBuilder<HallFloatChatMsg>("HallFloatChatMsg")
        .StaticField("_currGameScene", &HallFloatChatMsg::_currGameScene)
        .StaticProperty(
            "intance", [] { return HallFloatChatMsg::intance.lock(); },
            [](const std::shared_ptr<HallFloatChatMsg>& value) { HallFloatChatMsg::intance = value; })
        .Method("SetCurrScene", &HallFloatChatMsg::SetCurrScene)
        .Register();
    platform::ClassBuilder<GameScene>("HallFloatChatMsg.GameScene")
        .Enum("hall", GameScene::hall)
        .Enum("game", GameScene::game)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindHallFloatChatMsg(platform::LuaState& state) {
  DeclareHallFloatChatMsg();
  Publish(state, "HallFloatChatMsg");
  Publish(state, "HallFloatChatMsg.GameScene");
}

}  // namespace Lbind
