#include "shell/WGSceneManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"

void WGSceneManager::pushScene(const std::string& name) {
  wantToSceneName = name;
  stackScenesName.push_back(name);
}

void WGSceneManager::popScene() {
  if (stackScenesName.empty()) return;
  wantToSceneName = stackScenesName.back();
  stackScenesName.pop_back();
}

void WGSceneManager::Awake() { platform::Object::DontDestroyOnLoad(gameObject()); }

void WGSceneManager::Update() {
  if (!wantToSceneName) return;
  const std::string scene = std::move(*wantToSceneName);
  wantToSceneName.reset();
  platform::SceneManager::LoadScene(scene);
}
