#include "ui/HallFloatChatMsg.h"

#include <memory>
#include <string>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "script/DownloadGameResources.h"

HallFloatChatMsg::GameScene HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
platform::Handle<HallFloatChatMsg> HallFloatChatMsg::intance;

void HallFloatChatMsg::Awake() { intance = std::static_pointer_cast<HallFloatChatMsg>(shared_from_this()); }

void HallFloatChatMsg::Start() {
  DownloadGameResources::GamblersDuel = false;
  SetCurrScene();
}

void HallFloatChatMsg::SetCurrScene() {
  const bool fromTable = _currGameScene == GameScene::game;
  Debuger::LogError(platform::Value(std::string("_currGameScene____") + (fromTable ? "game" : "hall")));
  if (!fromTable) return;
  // The login panel's first page would cover the lobby coming back.
  if (auto panel = platform::GameObject::Find("KXGUI/LoginPanel"); panel && panel->transform()->childCount() > 0) {
    panel->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
  Messenger::Broadcast(ComEvent::GAME_SOCKET_ENRERHALL);
  _currGameScene = GameScene::hall;
}
