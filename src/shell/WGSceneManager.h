#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

// Loads a wanted scene at its next frame step and keeps a stack of scene
// names for going back. It lives across scene loads; a scene binds its
// operations to controls.
class WGSceneManager : public platform::GameBehaviour {
  PLATFORM_CLASS("WGSceneManager")

 public:
  std::vector<std::string> stackScenesName;
  std::optional<std::string> wantToSceneName;

  void toScene(const std::string& name) { wantToSceneName = name; }
  void pushScene(const std::string& name);
  // The last pushed name becomes the wanted scene and leaves the stack; an
  // empty stack does nothing.
  void popScene();

  void Awake() override;
  void Update() override;
};
