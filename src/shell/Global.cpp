#include "shell/Global.h"

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/HallFloatChatMsg.h"

void Global::goToGame() {
  if (auto gestures = platform::GameObject::Find("Mouse Gestures")) platform::Object::Destroy(gestures);
  Debuger::Log("goToGame");
  EnterTable();
}

void Global::goToBaccGame() {
  if (auto gestures = platform::GameObject::Find("Mouse Gestures")) platform::Object::Destroy(gestures);
  Debuger::LogError("进入游戏场景中");
  EnterTable();
}

void Global::EnterTable() {
  // No collection pass: objects here are freed when their last owner lets go.
  HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::game;
  Messenger::Broadcast(ComEvent::GAME_SOCKET_ENRERGAME);
}
