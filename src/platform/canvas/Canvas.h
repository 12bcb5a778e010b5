#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {

class RectTransform;

enum class RenderMode {
  ScreenSpaceOverlay = 0,  // drawn over everything; canvas units are screen pixels
  ScreenSpaceCamera = 1,   // drawn through its camera
  WorldSpace = 2,
};

// The root of a canvas-UI tree. It keeps a rectangle on its object (added
// when missing). A root canvas in overlay mode covers the screen: its
// rectangle is the screen's size with its centre at the screen's centre, so
// a screen point is a world point; this is settled when the canvas wakes and
// whenever its mode is set. With a scale factor other than 1 its rectangle
// is the screen's size divided by it, and its transform scales by it.
//
// Enabled canvases are drawn, when the screen is read, by ascending sorting
// order (ties in the order they were enabled).
class Canvas : public Behaviour {
  PLATFORM_CLASS("Engine.Canvas")

 public:
  Canvas() = default;
  Canvas(const Canvas& other) = default;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  float scaleFactor() const { return scaleFactor_; }
  // Values of 0 or less are ignored.
  void SetScaleFactor(float factor);

  // The enabled root canvases of the current engine, in drawing order.
  static std::vector<std::shared_ptr<Canvas>> RootCanvases();

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // The camera of a camera-mode canvas; may be none.
  Camera* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(const std::shared_ptr<Camera>& camera) { worldCamera_ = camera; }

  // The canvas's rectangle (null until the canvas is on an object).
  std::shared_ptr<RectTransform> rectTransform() const;

 private:
  void FitScreen();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  Handle<Camera> worldCamera_;
};

}  // namespace platform
