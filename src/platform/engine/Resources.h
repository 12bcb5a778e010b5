#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform {

class GameObject;

// A built-in text or binary asset.
struct TextAsset {
  static constexpr std::string_view kClassName = "Engine.TextAsset";
  std::string name;
  std::string bytes;
  const std::string& text() const { return bytes; }
  friend bool operator==(const TextAsset&, const TextAsset&) = default;
};

// Built-in resources by path: templates (object trees made by a builder) and
// text or binary assets. Registrations are process-wide, like assets compiled
// into the app; templates are built once per engine and cached.
class Resources {
 public:
  static constexpr std::string_view kClassName = "Engine.Resources";
  using TemplateBuilder = std::function<void(GameObject& root)>;

  static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  static void RegisterText(const std::string& path, std::string bytes);
  static bool Has(const std::string& path);

  // The template object tree at `path` (not in the scene; Instantiate copies
  // it), or null.
  static std::shared_ptr<GameObject> LoadTemplate(const std::string& path);
  static std::optional<TextAsset> LoadText(const std::string& path);
  // Drops the current engine's built templates.
  static void UnloadUnusedAssets();
};

}  // namespace platform
