#include "shell/Global.h"

#include <cstdint>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/runtime/ClassRegistry.h"

namespace {

// The lobby's scene tracker sits in the screens, above this layer: its flag is
// set through the class registry, as the scripts would set it.
void MarkTableScene() {
  constexpr std::int64_t kGame = 1;  // HallFloatChatMsg.GameScene.game
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* tracker = registry.Find("HallFloatChatMsg");
  const platform::PropertyInfo* scene =
      tracker ? registry.FindProperty(*tracker, "_currGameScene", true) : nullptr;
  if (scene == nullptr || scene->readOnly()) {
    platform::Log::Error("Global: the lobby's scene tracker is not registered");
    return;
  }
  scene->set(platform::Value(), platform::Value(kGame));
}

}  // namespace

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
  MarkTableScene();
  Messenger::Broadcast(ComEvent::GAME_SOCKET_ENRERGAME);
}
