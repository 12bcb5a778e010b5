#include "platform/canvas/Canvas.h"

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace platform {

void Canvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  FitScreen();
}

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  if (gameObject() != nullptr) FitScreen();
}

std::shared_ptr<RectTransform> Canvas::rectTransform() const {
  return gameObject() != nullptr ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

void Canvas::FitScreen() {
  if (renderMode_ != RenderMode::ScreenSpaceOverlay || transform()->parent() != nullptr) return;
  auto rect = rectTransform();
  if (!rect) return;
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({width, height});
  transform()->SetLocalPosition({width / 2, height / 2, 0});
  transform()->SetLocalRotation(Quaternion::Identity());
  transform()->SetLocalScale(Vector3::One());
}

}  // namespace platform
