#include "platform/engine/ComponentClass.h"
#include "ui/HallFloatChatMsg.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareHallFloatChatMsg(platform::ClassRegistry& registry) {
  using GameScene = HallFloatChatMsg::GameScene;
  platform::ComponentClass<HallFloatChatMsg>()
      .StaticField("_currGameScene", &HallFloatChatMsg::_currGameScene)
      .StaticProperty(
          "intance", [] { return HallFloatChatMsg::intance.lock(); },
          [](const std::shared_ptr<HallFloatChatMsg>& value) { HallFloatChatMsg::intance = value; })
      .Property(
          "PreferValuePanel", [](const HallFloatChatMsg& self) { return self.PreferValuePanel.lock(); },
          [](HallFloatChatMsg& self, const std::shared_ptr<platform::GameObject>& panel) {
            self.PreferValuePanel = panel;
          })
      .Method("SetCurrScene", &HallFloatChatMsg::SetCurrScene)
      .Method("StartData", &HallFloatChatMsg::StartData)
      .Register(registry);
  platform::ClassBuilder<GameScene>("HallFloatChatMsg.GameScene")
      .Enum("hall", GameScene::hall)
      .Enum("game", GameScene::game)
      .Register(registry);
}

}  // namespace Lbind
