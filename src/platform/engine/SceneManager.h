#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Scene loading by name, over the current engine.
class SceneManager {
 public:
  static constexpr std::string_view kClassName = "Engine.SceneManager";
  static void RegisterScene(const std::string& name, std::function<void()> builder);
  // Takes effect at the start of the next frame; an unknown name is logged and ignored.
  static void LoadScene(const std::string& name);
  static std::string GetActiveSceneName();
};

}  // namespace platform
