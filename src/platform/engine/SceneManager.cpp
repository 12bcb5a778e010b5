#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform {

void SceneManager::RegisterScene(const std::string& name, std::function<void()> builder) {
  if (Engine* engine = Engine::Current()) engine->RegisterScene(name, std::move(builder));
}

void SceneManager::LoadScene(const std::string& name) {
  if (Engine* engine = Engine::Current()) {
    engine->LoadScene(name);
  } else {
    Log::Error("LoadScene(" + name + ") without a running engine");
  }
}

std::string SceneManager::GetActiveSceneName() {
  Engine* engine = Engine::Current();
  return engine ? engine->activeScene() : std::string();
}

}  // namespace platform
