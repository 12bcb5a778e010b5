/*
 * Holds the small value types for positions, rotations, rectangles and colours. Operations take
 * their operands by value and return new ones, so none changes its inputs. Rotating a vector by a
 * Quaternion is built on the cross product of Vector3. The == operators are memberwise and exact,
 * so results reached by different arithmetic may compare unequal.
 */
#pragma once

#include <cmath>
#include <string_view>

namespace platform {

struct Vector2 {
  static constexpr std::string_view kClassName = "Engine.Vector2";
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vector2, Vector2) = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  static constexpr std::string_view kClassName = "Engine.Vector3";
  float x = 0, y = 0, z = 0;
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vector3, Vector3) = default;
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands matters: X cross Y gives +Z, and swapping them negates the result.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  float Magnitude() const { return std::sqrt(Dot(*this, *this)); }
};

// Rotation as a unit quaternion. Euler angles follow the engine's convention:
// degrees, applied Z first, then X, then Y.
struct Quaternion {
  static constexpr std::string_view kClassName = "Engine.Quaternion";
  // The defaults form the identity rotation, not four zeros, so a default-made Quaternion leaves
  // vectors unchanged.
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Negating the vector part inverts only a unit quaternion; other lengths would also need
  // dividing by the squared length.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  // Each angle in [0, 360).
  Vector3 EulerAngles() const;
  // a * b turns by b first and then by a, so the operands cannot be swapped. Euler therefore
  // multiplies Y * X * Z to apply Z first.
  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v);
  friend bool operator==(Quaternion, Quaternion) = default;
};

// A ray in world space.
struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
};

struct Rect {
  static constexpr std::string_view kClassName = "Engine.Rect";
  float x = 0, y = 0, width = 0, height = 0;
  // Low edges are inside and high edges are outside: with x = 0 and width = 10, 0 is in and 10 is
  // out. A width or height of zero contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(Rect, Rect) = default;
};

// Where two rectangles overlap; of zero size where they do not.
Rect Overlap(Rect a, Rect b);

struct Color {
  static constexpr std::string_view kClassName = "Engine.Color";
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(Color, Color) = default;
};

}  // namespace platform
