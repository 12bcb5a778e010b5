/*
 * Keeps the list of enabled canvases for the current engine and fits overlay root canvases to the
 * screen. OnEnable and OnDisable maintain the list, and RootCanvases filters and sorts it for
 * drawing. The first canvas enabled also registers the screen pass that paints them. Awake and the
 * mode and scale setters go through FitScreen, which leaves nested canvases and other render modes
 * alone.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

// The enabled canvases, per engine, in the order they were enabled; the
// screen's canvas pass is added with the first.
struct Canvases {
  // Handles do not keep a canvas alive, so readers must lock them and expect dead ones.
  std::vector<Handle<Canvas>> members;
  bool passAdded = false;
};

// Null when no engine is current; callers then do nothing or return an empty list.
Canvases* Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<Canvases>() : nullptr;
}

// Before the atlas toolkit's pass, which draws over the canvases.
constexpr int kCanvasPassOrder = 0;

}  // namespace

void Canvas::OnEnable() {
  Canvases* canvases = Current();
  if (canvases == nullptr) return;
  if (!canvases->passAdded) {
    canvases->passAdded = true;
    ScreenBuffer::AddPass(kCanvasPassOrder, [](ScreenBuffer& screen) { CanvasPainter::PaintCanvases(screen); });
  }
  // Drops dead handles and any earlier entry for this canvas, so it is listed once and enabling it
  // again moves it to the end.
  std::erase_if(canvases->members, [this](const Handle<Canvas>& member) { return !member || member.get() == this; });
  canvases->members.emplace_back(std::static_pointer_cast<Canvas>(shared_from_this()));
}

void Canvas::OnDisable() {
  if (Canvases* canvases = Current()) {
    std::erase_if(canvases->members, [this](const Handle<Canvas>& member) { return !member || member.get() == this; });
  }
}

std::vector<std::shared_ptr<Canvas>> Canvas::RootCanvases() {
  std::vector<std::shared_ptr<Canvas>> roots;
  Canvases* canvases = Current();
  if (canvases == nullptr) return roots;
  for (const auto& member : canvases->members) {
    // A canvas whose transform has a parent is left out here, since it is reached by walking its
    // root's tree.
    if (auto canvas = member.lock(); canvas && canvas->isActiveAndEnabled() && canvas->transform()->parent() == nullptr) {
      roots.push_back(std::move(canvas));
    }
  }
  // The sort must be stable, or canvases with equal sorting orders would lose their enabling
  // order.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const auto& a, const auto& b) { return a->sortingOrder() < b->sortingOrder(); });
  return roots;
}

void Canvas::SetScaleFactor(float factor) {
  // FitScreen divides by the factor, so zero must never be stored.
  if (factor <= 0) return;
  scaleFactor_ = factor;
  // Before the canvas is on an object the value is just stored; Awake applies it.
  if (gameObject() != nullptr) FitScreen();
}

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

// On a 1920 by 1080 screen with factor 2, the rectangle is 960 by 540 units, centred at (960, 540)
// and scaled by 2, so it still covers 1920 by 1080 pixels.
void Canvas::FitScreen() {
  if (renderMode_ != RenderMode::ScreenSpaceOverlay || transform()->parent() != nullptr) return;
  auto rect = rectTransform();
  if (!rect) return;
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({width / scaleFactor_, height / scaleFactor_});
  transform()->SetLocalPosition({width / 2, height / 2, 0});
  transform()->SetLocalRotation(Quaternion::Identity());
  transform()->SetLocalScale({scaleFactor_, scaleFactor_, 1});
}

}  // namespace platform
