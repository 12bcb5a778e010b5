#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// The view a canvas in camera mode is drawn through: it looks along its
// transform's forward axis (+z before rotation) and covers the whole screen.
// Headless: it only maps screen points to rays.
class Camera : public Behaviour {
  PLATFORM_CLASS("Engine.Camera")

 public:
  Camera() = default;
  Camera(const Camera& other) = default;

  // Orthographic unless set otherwise: the canvases' cameras are.
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  // Half the height of the view in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // The vertical angle of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  // The ray through a screen point (pixels from the bottom-left corner):
  // parallel rays from the camera's plane when orthographic, rays from the
  // camera's position otherwise.
  Ray ScreenPointToRay(Vector2 screenPoint) const;
  // The screen point (pixels from the bottom-left corner) a world point is seen at.
  Vector2 WorldToScreenPoint(Vector3 world) const;

 private:
  bool orthographic_ = true;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
};

}  // namespace platform
