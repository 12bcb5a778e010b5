/*
 * Maps screen pixels to world rays and world points back to pixels. Both ways measure offsets from
 * the screen centre in half screen heights, scaled by the orthographic size or by the tangent of
 * half the view angle. A change to the scale in one method needs its match in the other.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace platform {

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
  const Transform* own = transform();
  const Quaternion rotation = own->rotation();
  const Vector3 right = rotation * Vector3{1, 0, 0};
  const Vector3 up = rotation * Vector3{0, 1, 0};
  const Vector3 forward = rotation * Vector3{0, 0, 1};
  const float width = static_cast<float>(std::max(1, Screen::width()));
  const float height = static_cast<float>(std::max(1, Screen::height()));
  // The point as fractions of the half screen, -1 to 1 across each axis.
  const float x = (screenPoint.x - width / 2) / (height / 2);
  // Dividing x by half the height too keeps the aspect ratio: at 1920 by 1080 the right edge gives
  // x = 960 / 540, about 1.78.
  const float y = (screenPoint.y - height / 2) / (height / 2);
  if (orthographic_) {
    return {own->position() + right * (x * orthographicSize_) + up * (y * orthographicSize_), forward};
  }
  // Dividing by 360 halves the angle and turns it to radians: 60 degrees gives tan 30, about
  // 0.577.
  const float slope = std::tan(fieldOfView_ * std::numbers::pi_v<float> / 360.0f);
  const Vector3 direction = forward + right * (x * slope) + up * (y * slope);
  return {own->position(), direction / direction.Magnitude()};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform* own = transform();
  const Quaternion rotation = own->rotation();
  const Vector3 offset = world - own->position();
  const float right = Vector3::Dot(offset, rotation * Vector3{1, 0, 0});
  const float up = Vector3::Dot(offset, rotation * Vector3{0, 1, 0});
  const float ahead = Vector3::Dot(offset, rotation * Vector3{0, 0, 1});
  const float width = static_cast<float>(std::max(1, Screen::width()));
  const float height = static_cast<float>(std::max(1, Screen::height()));
  float x = 0;
  float y = 0;
  if (orthographic_) {
    x = right / orthographicSize_;
    y = up / orthographicSize_;
  } else {
    const float slope = std::tan(fieldOfView_ * std::numbers::pi_v<float> / 360.0f);
    // A point level with the camera has no finite projection, so the screen centre is returned.
    if (std::fabs(ahead) < 1e-6f) return {width / 2, height / 2};
    x = right / (ahead * slope);
    y = up / (ahead * slope);
  }
  return {width / 2 + x * height / 2, height / 2 + y * height / 2};
}

}  // namespace platform
