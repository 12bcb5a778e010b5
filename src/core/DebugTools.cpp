#include "core/DebugTools.h"

#include <memory>

#include "platform/engine/Screen.h"

std::string DebugTools::log;
platform::Handle<platform::GameObject> DebugTools::obj;

void DebugTools::Feed(std::string_view message) {
  log.append(message);
  log.append("\n\r");
  if (!obj) {
    auto overlay = platform::GameObject::Create("DebugTools");
    obj = overlay;
    overlay->AddComponent<DebugTools>();
  }
}

void DebugTools::Awake() { obj = gameObjectShared(); }

void DebugTools::OnEnable() {
  platform::Gui::AddDrawer(std::dynamic_pointer_cast<DebugTools>(shared_from_this()));
}

void DebugTools::OnDisable() { platform::Gui::RemoveDrawer(this); }

void DebugTools::OnGUI() {
  const auto width = static_cast<float>(platform::Screen::width());
  const auto height = static_cast<float>(platform::Screen::height());
  if (platform::Gui::Button(platform::Rect{width - 45, height - 30, 40, 24}, "clean")) log.clear();
  platform::Gui::Label(platform::Rect{5, 0, width, height}, log);
}
