/*
 * Does the rotation arithmetic behind Quaternion and intersects two rectangles. Angles enter and
 * leave in degrees and become radians only around the trigonometric calls. Euler composes three
 * AngleAxis turns and EulerAngles undoes that product, so the two must change together.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <numbers>

namespace platform {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270 here. A tiny negative such as -1e-9
  // rounds to exactly 360 in this addition, which the next line folds back to 0.
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const float length = axis.Magnitude();
  if (length == 0) return Identity();
  axis = axis / length;
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Rect Overlap(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of R = Ry * Rx * Rz, read off the rotation matrix.
  const float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  if (std::fabs(sinX) >= 0.9999f) {
    // Gimbal lock: Y and Z turn about the same axis; put the whole turn into Y.
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * kRadToDeg;
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  const Vector3 u{q.x, q.y, q.z};
  // With t = 2(u x v), the sum below equals q * v * Inverse(q) without building those products; it
  // holds only for a unit q.
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace platform

