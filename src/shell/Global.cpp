#include "shell/Global.h"

#include <cstdint>

#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "shell/NamesAbove.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ClassRegistry.h"

std::shared_ptr<platform::GameObject> Global::ListPanel;
int Global::list_count = 0;
int Global::list_currentIndex = 0;
int Global::list_offset = 0;
std::optional<std::string> Global::list_go_name;

namespace {

// The lobby's scene tracker sits in the screens, above this layer: its flag is
// set through the class registry, as the scripts would set it.
void MarkTableScene() {
  constexpr std::int64_t kGame = 1;  // HallFloatChatMsg.GameScene.game
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* tracker = registry.Find(shell::above::kCurrGameScene.className);
  const platform::PropertyInfo* scene =
      tracker ? registry.FindProperty(*tracker, shell::above::kCurrGameScene.member, true) : nullptr;
  if (scene == nullptr || scene->readOnly()) {
    platform::Log::Error("Global: the lobby's scene tracker is not registered");
    return;
  }
  scene->set(platform::Value(), platform::Value(kGame));
}

}  // namespace

bool Global::isInGame() { return platform::GameObject::Find("GameSceneManager") != nullptr; }

bool Global::isInHall() { return platform::GameObject::Find("KXGUI/HallPanel") != nullptr; }

void Global::goToHall() {
  Debuger::LogError("goToHall*******************");
  platform::SceneManager::LoadScene("Hall");
}

void Global::goToLogin() {
  const double started = platform::Time::realtimeSinceStartup();
  Debuger::Log("goToLogin");
  // No collection pass: objects here are freed when their last owner lets go.
  platform::SceneManager::LoadScene("Login");
  Debuger::Log("goToLoginFinish" + std::to_string(platform::Time::realtimeSinceStartup() - started));
}

void Global::goToloadScene() {
  Debuger::LogError("loadScene");
  platform::SceneManager::LoadScene("loadScene");
}

void Global::goToBastGame() {
  if (auto gestures = platform::GameObject::Find("Mouse Gestures")) platform::Object::Destroy(gestures);
  Debuger::Log("goToBastGame");
  EnterTable();
}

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
