#include "ui/HallFloatChatMsg.h"

#include <memory>

HallFloatChatMsg::GameScene HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
platform::Handle<HallFloatChatMsg> HallFloatChatMsg::intance;

void HallFloatChatMsg::Awake() { intance = std::static_pointer_cast<HallFloatChatMsg>(shared_from_this()); }

void HallFloatChatMsg::Start() {
  // The gamblers'-duel download flag (DownloadGameResources::GamblersDuel) is
  // cleared here first; that class comes with the resource starter and is not
  // in this build yet.
  SetCurrScene();
}

void HallFloatChatMsg::SetCurrScene() {
  if (_currGameScene == GameScene::game) _currGameScene = GameScene::hall;
}
