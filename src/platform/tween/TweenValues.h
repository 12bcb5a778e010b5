/*
 * Gives each animated value type the same set of static operations, so that code templated on the
 * type can blend, add, scale, snap and constrain values without knowing their components. The
 * vector and Color versions come from one macro that runs a function over the components through
 * Map2, while ColorPair passes each of its ends to the Color version. ValueOps itself is only
 * declared, so using a type without a specialisation fails to compile.
 */
#pragma once

#include <cmath>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// Equality is exact for each component, with no tolerance, and a NaN component makes a value
// unequal even to itself.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vector4, Vector4) = default;
};

// A start and an end colour animated together (a line's two ends).
struct ColorPair {
  Color start, end;
  friend bool operator==(ColorPair, ColorPair) = default;
};

// How each value kind is blended, snapped and limited to one axis.
template <class T>
struct ValueOps;

template <>
struct ValueOps<float> {
  // The factor is not clamped, so an easing that overshoots carries past the end: a = 10, b = 20,
  // t = 1.2 gives 22.
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Scale(float a, float s) { return a * s; }
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  static float Snap(float a) { return std::round(a); }
  static float Constrain(float, float v, AxisConstraint) { return v; }
};

// EACH is the macro that lists T's components. Map2 starts from a copy of `a` and overwrites each
// listed component; Scale and Snap pass `a` twice and ignore the second argument. Constrain is
// only declared here, because the axes that count differ by type, and is defined for each type
// below.
#define PLATFORM_TWEEN_COMPONENTS(T, EACH)                                                 \
  template <>                                                                              \
  struct ValueOps<T> {                                                                     \
    template <class F>                                                                     \
    static T Map2(T a, T b, F f) {                                                         \
      T r = a;                                                                             \
      EACH(r, a, b, f);                                                                    \
      return r;                                                                            \
    }                                                                                      \
    static T Lerp(T a, T b, float t) {                                                     \
      return Map2(a, b, [t](float x, float y) { return x + (y - x) * t; });                \
    }                                                                                      \
    static T Add(T a, T b) { return Map2(a, b, [](float x, float y) { return x + y; }); } \
    static T Sub(T a, T b) { return Map2(a, b, [](float x, float y) { return x - y; }); } \
    static T Scale(T a, float s) {                                                         \
      return Map2(a, a, [s](float x, float) { return x * s; });                            \
    }                                                                                      \
    static T Snap(T a) {                                                                   \
      return Map2(a, a, [](float x, float) { return std::round(x); });                     \
    }                                                                                      \
    static T Constrain(T current, T v, AxisConstraint axis);                               \
  };

#define PLATFORM_TWEEN_EACH2(r, a, b, f) (r.x = f(a.x, b.x), r.y = f(a.y, b.y))
#define PLATFORM_TWEEN_EACH3(r, a, b, f) (r.x = f(a.x, b.x), r.y = f(a.y, b.y), r.z = f(a.z, b.z))
#define PLATFORM_TWEEN_EACH4(r, a, b, f) \
  (r.x = f(a.x, b.x), r.y = f(a.y, b.y), r.z = f(a.z, b.z), r.w = f(a.w, b.w))
// The parameters r, a and b are also channel names, and the preprocessor replaces them after the
// dot too. This works because Map2 passes variables of exactly those names: renaming its `r` to
// `out` would turn r.r into out.out.
#define PLATFORM_TWEEN_EACHC(r, a, b, f) \
  (r.r = f(a.r, b.r), r.g = f(a.g, b.g), r.b = f(a.b, b.b), r.a = f(a.a, b.a))
// These specialisations must stand before the Constrain definitions below, which define their
// members. The helper macros are then undefined so they do not leak into including files.
PLATFORM_TWEEN_COMPONENTS(Vector2, PLATFORM_TWEEN_EACH2)
PLATFORM_TWEEN_COMPONENTS(Vector3, PLATFORM_TWEEN_EACH3)
PLATFORM_TWEEN_COMPONENTS(Vector4, PLATFORM_TWEEN_EACH4)
PLATFORM_TWEEN_COMPONENTS(Color, PLATFORM_TWEEN_EACHC)
#undef PLATFORM_TWEEN_EACH2
#undef PLATFORM_TWEEN_EACH3
#undef PLATFORM_TWEEN_EACH4
#undef PLATFORM_TWEEN_EACHC
#undef PLATFORM_TWEEN_COMPONENTS

inline Vector2 ValueOps<Vector2>::Constrain(Vector2 current, Vector2 v, AxisConstraint axis) {
  // Only the chosen axis is taken from `v`: current (1, 2) and v (5, 6) under X give (5, 2). Any
  // other constraint, Z and W included, returns `v` whole.
  if (axis == AxisConstraint::X) current.x = v.x;
  else if (axis == AxisConstraint::Y) current.y = v.y;
  else return v;
  return current;
}
inline Vector3 ValueOps<Vector3>::Constrain(Vector3 current, Vector3 v, AxisConstraint axis) {
  // W names no component here, so it falls through to the last branch and all three components
  // follow `v`.
  if (axis == AxisConstraint::X) current.x = v.x;
  else if (axis == AxisConstraint::Y) current.y = v.y;
  else if (axis == AxisConstraint::Z) current.z = v.z;
  else return v;
  return current;
}
inline Vector4 ValueOps<Vector4>::Constrain(Vector4 current, Vector4 v, AxisConstraint axis) {
  if (axis == AxisConstraint::X) current.x = v.x;
  else if (axis == AxisConstraint::Y) current.y = v.y;
  else if (axis == AxisConstraint::Z) current.z = v.z;
  else if (axis == AxisConstraint::W) current.w = v.w;
  else return v;
  return current;
}
// No axis applies to a colour: the constraint is ignored and all four channels follow `v`.
inline Color ValueOps<Color>::Constrain(Color, Color v, AxisConstraint) { return v; }

template <>
struct ValueOps<ColorPair> {
  static ColorPair Lerp(ColorPair a, ColorPair b, float t) {
    return {ValueOps<Color>::Lerp(a.start, b.start, t), ValueOps<Color>::Lerp(a.end, b.end, t)};
  }
  static ColorPair Add(ColorPair a, ColorPair b) {
    return {ValueOps<Color>::Add(a.start, b.start), ValueOps<Color>::Add(a.end, b.end)};
  }
  static ColorPair Sub(ColorPair a, ColorPair b) {
    return {ValueOps<Color>::Sub(a.start, b.start), ValueOps<Color>::Sub(a.end, b.end)};
  }
  static ColorPair Scale(ColorPair a, float s) { return {ValueOps<Color>::Scale(a.start, s), ValueOps<Color>::Scale(a.end, s)}; }
  // Returned unchanged, unlike the Color version, which rounds each channel and would turn 0.4
  // into 0.
  static ColorPair Snap(ColorPair a) { return a; }
  static ColorPair Constrain(ColorPair, ColorPair v, AxisConstraint) { return v; }
};

}  // namespace platform::tween
