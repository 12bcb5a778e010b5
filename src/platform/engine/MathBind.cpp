/*
 * Declares the vector, quaternion, colour and rectangle classes to a ClassRegistry, with their
 * constructors, properties, methods and operators. Each value lives in a Box: instance methods
 * that change it write to the box's value, while statics take plain values and return new ones.
 * The two vector sizes share their arithmetic through templates and VectorMembers; the other
 * classes have their own helpers. DeclareEngineValues is the entry point and runs the five Declare
 * functions on the same registry.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/EngineClasses.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Values closer than this compare equal, as the engine's own comparisons do.
constexpr float kEpsilon = 1e-5f;

template <class T>
using Box = ValueBox<T>;

// Keeps the fraction of the clamped interpolations within their end points, so -0.5 acts as 0 and
// 1.5 as 1.
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// ---- vectors, either size ----

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
// These overload pairs give both vector sizes the same function names, so the templates below
// compile for either. A further size would need its own version of each one the templates call.
float Dot(Vector3 a, Vector3 b) { return Vector3::Dot(a, b); }
// Vector2 has no operator/, so the templates divide through this name. A zero s is not checked and
// gives infinities or NaN.
Vector2 Divided(Vector2 v, float s) { return {v.x / s, v.y / s}; }
Vector3 Divided(Vector3 v, float s) { return v / s; }
Vector2 Scaled(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector3 Scaled(Vector3 a, Vector3 b) { return Vector3::Scale(a, b); }
Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }

template <class V>
V Normalized(V v) {
  const float length = v.Magnitude();
  // A vector of length kEpsilon or less has no dependable direction and gives the zero vector
  // instead of a division by almost nothing. For example, (3, 4) has length 5 and becomes (0.6,
  // 0.8).
  return length > kEpsilon ? Divided(v, length) : V{};
}

template <class V>
V LerpUnclamped(V a, V b, float t) {
  // A t outside [0, 1] runs past the end points: from 0 to 10, t = 1.5 gives 15. Callers that must
  // stay between them clamp t first.
  return a + (b - a) * t;
}

template <class V>
V MoveTowards(V current, V target, float maxDelta) {
  const V step = target - current;
  const float distance = step.Magnitude();
  // Returning target itself avoids both overshoot and rounding drift at the end. The test for 0
  // matters when maxDelta is negative, since the first test then fails and the next line would
  // divide by zero.
  if (distance <= maxDelta || distance == 0) return target;
  // Scales the step to a length of maxDelta: from 0 to 10 with maxDelta 3 the factor is 0.3, so
  // the result is 3.
  return current + step * (maxDelta / distance);
}

template <class V>
float Angle(V from, V to) {
  const float lengths = from.Magnitude() * to.Magnitude();
  // The product of two lengths is compared with the squared epsilon. Without this exit, a zero
  // vector would put 0 / 0 into acos.
  if (lengths < kEpsilon * kEpsilon) return 0;
  // Rounding can push the ratio for parallel vectors slightly past 1, where acos returns NaN,
  // hence the clamp. The result is unsigned, from 0 to 180 degrees.
  return std::acos(std::clamp(Dot(from, to) / lengths, -1.0f, 1.0f)) * kRadToDeg;
}

template <class V>
V ClampMagnitude(V v, float maxLength) {
  const float length = v.Magnitude();
  // Shorter vectors pass through untouched. With a limit of 5, (6, 8) has length 10 and is scaled
  // by 0.5 to (3, 4). The length > 0 test keeps a zero vector from being divided by zero when
  // maxLength is negative.
  return length > maxLength && length > 0 ? v * (maxLength / length) : v;
}

// Both operands are values of the class and lie within kEpsilon.
template <class V>
bool NearlyEqual(const Value& a, const Value& b) {
  V x{}, y{};
  // An operand that cannot be read as a V makes the answer false, so comparing with a different
  // kind of value is no error here.
  if (!detail::ReadEngineValue(a, x) || !detail::ReadEngineValue(b, y)) return false;
  // The tolerance applies to the length of the difference, not to each field. Such equality is not
  // transitive: a may equal b and b equal c while a and c differ.
  return (x - y).Magnitude() < kEpsilon;
}

// What both sizes of vector share: fields are declared by the caller.
template <class V>
ClassBuilder<Box<V>>& VectorMembers(ClassBuilder<Box<V>>& builder) {
  // Returns the same builder so that the caller can go on to Register. The instance Normalize and
  // Scale change the box, while the normalized property and the static Scale leave their input
  // alone. __mul is declared twice so that the number may stand on either side, and __eq takes raw
  // Values so that NearlyEqual can decide about operands of other types.
  return builder.Property("magnitude", [](const Box<V>& v) { return v.value.Magnitude(); })
      .Property("sqrMagnitude", [](const Box<V>& v) { return Dot(v.value, v.value); })
      .Property("normalized", [](const Box<V>& v) { return Normalized(v.value); })
      .Method("Normalize", [](Box<V>& v) { v.value = Normalized(v.value); })
      .Method("Scale", [](Box<V>& v, V by) { v.value = Scaled(v.value, by); })
      .Static("Distance", [](V a, V b) { return (a - b).Magnitude(); })
      .Static("Dot", [](V a, V b) { return Dot(a, b); })
      .Static("Lerp", [](V a, V b, float t) { return LerpUnclamped(a, b, Clamp01(t)); })
      .Static("LerpUnclamped", [](V a, V b, float t) { return LerpUnclamped(a, b, t); })
      .Static("MoveTowards", [](V a, V b, float maxDelta) { return MoveTowards(a, b, maxDelta); })
      .Static("Angle", [](V a, V b) { return Angle(a, b); })
      .Static("ClampMagnitude", [](V v, float maxLength) { return ClampMagnitude(v, maxLength); })
      .Static("Scale", [](V a, V b) { return Scaled(a, b); })
      .Static("Max", [](V a, V b) { return Max(a, b); })
      .Static("Min", [](V a, V b) { return Min(a, b); })
      .Static("__add", [](V a, V b) { return a + b; })
      .Static("__sub", [](V a, V b) { return a - b; })
      .Static("__mul", [](V a, float s) { return a * s; })
      .Static("__mul", [](float s, V a) { return a * s; })
      .Static("__div", [](V a, float s) { return Divided(a, s); })
      .Static("__unm", [](V a) { return a * -1.0f; })
      .Static("__eq", [](const Value& a, const Value& b) { return NearlyEqual<V>(a, b); });
}

void DeclareVector2(ClassRegistry& registry) {
  // The builder is a named variable because VectorMembers takes it by reference and adds the
  // shared members before Register is called.
  ClassBuilder<Box<Vector2>> builder;
  builder.Constructor([] { return std::make_shared<Box<Vector2>>(); })
      .Constructor([](float x, float y) { return std::make_shared<Box<Vector2>>(Vector2{x, y}); })
      .Property("x", [](const Box<Vector2>& v) { return v.value.x; }, [](Box<Vector2>& v, float x) { v.value.x = x; })
      .Property("y", [](const Box<Vector2>& v) { return v.value.y; }, [](Box<Vector2>& v, float y) { v.value.y = y; })
      .Method("Set", [](Box<Vector2>& v, float x, float y) { v.value = {x, y}; })
      .StaticProperty("zero", [] { return Vector2{0, 0}; })
      .StaticProperty("one", [] { return Vector2{1, 1}; })
      .StaticProperty("up", [] { return Vector2{0, 1}; })
      .StaticProperty("down", [] { return Vector2{0, -1}; })
      .StaticProperty("left", [] { return Vector2{-1, 0}; })
      .StaticProperty("right", [] { return Vector2{1, 0}; });
  VectorMembers(builder).Register(registry);
}

void DeclareVector3(ClassRegistry& registry) {
  ClassBuilder<Box<Vector3>> builder;
  // The constructor with two numbers sets z to 0. The named directions make +Y up, +X right and +Z
  // forward, and each getter returns a new value, so changing a result cannot alter the constant.
  builder.Constructor([] { return std::make_shared<Box<Vector3>>(); })
      .Constructor([](float x, float y) { return std::make_shared<Box<Vector3>>(Vector3{x, y, 0}); })
      .Constructor([](float x, float y, float z) { return std::make_shared<Box<Vector3>>(Vector3{x, y, z}); })
      .Property("x", [](const Box<Vector3>& v) { return v.value.x; }, [](Box<Vector3>& v, float x) { v.value.x = x; })
      .Property("y", [](const Box<Vector3>& v) { return v.value.y; }, [](Box<Vector3>& v, float y) { v.value.y = y; })
      .Property("z", [](const Box<Vector3>& v) { return v.value.z; }, [](Box<Vector3>& v, float z) { v.value.z = z; })
      .Method("Set", [](Box<Vector3>& v, float x, float y, float z) { v.value = {x, y, z}; })
      .StaticProperty("zero", [] { return Vector3::Zero(); })
      .StaticProperty("one", [] { return Vector3::One(); })
      .StaticProperty("up", [] { return Vector3{0, 1, 0}; })
      .StaticProperty("down", [] { return Vector3{0, -1, 0}; })
      .StaticProperty("left", [] { return Vector3{-1, 0, 0}; })
      .StaticProperty("right", [] { return Vector3{1, 0, 0}; })
      .StaticProperty("forward", [] { return Vector3{0, 0, 1}; })
      .StaticProperty("back", [] { return Vector3{0, 0, -1}; })
      .Static("Cross", [](Vector3 a, Vector3 b) { return Vector3::Cross(a, b); })
      .Static("Normalize", [](Vector3 v) { return Normalized(v); })
      .Static("Project", [](Vector3 v, Vector3 onto) {
        // Despite its name, length holds the squared length of onto, which is why it is tested
        // against the squared epsilon.
        const float length = Dot(onto, onto);
        // Dividing by the squared length makes the size of onto irrelevant: (3, 4, 0) onto (2, 0,
        // 0) gives 6 / 4 = 1.5, hence (3, 0, 0). An onto that is almost zero has no direction and
        // gives the zero vector.
        return length < kEpsilon * kEpsilon ? Vector3{} : onto * (Dot(v, onto) / length);
      });
  VectorMembers(builder).Register(registry);
}

// ---- rotations ----

Quaternion NormalizedQ(Quaternion q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Four near-zero components describe no rotation, so the identity stands in and the division
  // below stays finite.
  if (length < kEpsilon) return Quaternion::Identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// For unit quaternions this is the cosine of half the angle between the two rotations, up to sign,
// which is what Slerp, Lerp and AngleQ build on.
float DotQ(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Along the shorter arc, the fraction clamped to [0, 1].
Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float cosine = DotQ(a, b);
  // q and -q are the same rotation. A negative cosine means b lies on the far side, so negating it
  // changes no orientation but makes the path the shorter one.
  if (cosine < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  // Plain linear weights serve when the quaternions nearly coincide. There the sine is close to 0
  // and the division below would lose its precision; staying out of that branch also keeps a
  // cosine above 1 away from acos.
  float wa = 1 - t, wb = t;
  if (cosine < 0.9995f) {
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    // For rotations 90 degrees apart the cosine is 0.7071 and angle is 45 degrees. At t = 0.5 both
    // weights are sin(22.5) / sin(45), about 0.541.
    wa = std::sin((1 - t) * angle) / sine;
    wb = std::sin(t * angle) / sine;
  }
  // The linear weights cut across the arc and give a result slightly shorter than 1, so it is
  // brought back to unit length.
  return NormalizedQ({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Lerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  // Flipping the sign of b takes the shorter way round, as in Slerp. The components are then mixed
  // linearly and normalized, which follows the same arc but not at an even speed.
  const float sign = DotQ(a, b) < 0 ? -1.0f : 1.0f;
  return NormalizedQ({a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                      a.w + (sign * b.w - a.w) * t});
}

float AngleQ(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as one rotation, and the upper limit keeps rounding from
  // handing acos more than 1.
  const float cosine = std::min(std::fabs(DotQ(a, b)), 1.0f);
  // The dot product belongs to the half angle, hence the factor 2: 0.7071 gives 45, doubled to 90
  // degrees. Rotations less than about half a degree apart fall under the tolerance and give
  // exactly 0.
  return cosine > 1.0f - kEpsilon ? 0.0f : 2.0f * std::acos(cosine) * kRadToDeg;
}

void DeclareQuaternion(ClassRegistry& registry) {
  using Q = Box<Quaternion>;
  // The components can be set freely and are stored without normalizing, so Inverse normalizes
  // first, because negating the vector part inverts only a unit quaternion. Assigning eulerAngles
  // replaces the whole rotation, and reading it back may give other angles for the same
  // orientation, each in [0, 360).
  ClassBuilder<Q>()
      .Constructor([] { return std::make_shared<Q>(); })
      .Constructor([](float x, float y, float z, float w) { return std::make_shared<Q>(Quaternion{x, y, z, w}); })
      .Property("x", [](const Q& q) { return q.value.x; }, [](Q& q, float x) { q.value.x = x; })
      .Property("y", [](const Q& q) { return q.value.y; }, [](Q& q, float y) { q.value.y = y; })
      .Property("z", [](const Q& q) { return q.value.z; }, [](Q& q, float z) { q.value.z = z; })
      .Property("w", [](const Q& q) { return q.value.w; }, [](Q& q, float w) { q.value.w = w; })
      .Property("eulerAngles", [](const Q& q) { return q.value.EulerAngles(); },
                [](Q& q, Vector3 e) { q.value = Quaternion::Euler(e); })
      .Property("normalized", [](const Q& q) { return NormalizedQ(q.value); })
      .Method("Set", [](Q& q, float x, float y, float z, float w) { q.value = {x, y, z, w}; })
      .StaticProperty("identity", [] { return Quaternion::Identity(); })
      .Static("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
      .Static("Euler", [](Vector3 e) { return Quaternion::Euler(e); })
      .Static("AngleAxis", [](float degrees, Vector3 axis) { return Quaternion::AngleAxis(degrees, axis); })
      .Static("Inverse", [](Quaternion q) { return Quaternion::Inverse(NormalizedQ(q)); })
      .Static("Dot", [](Quaternion a, Quaternion b) { return DotQ(a, b); })
      .Static("Angle", [](Quaternion a, Quaternion b) { return AngleQ(a, b); })
      .Static("Slerp", [](Quaternion a, Quaternion b, float t) { return Slerp(a, b, t); })
      .Static("Lerp", [](Quaternion a, Quaternion b, float t) { return Lerp(a, b, t); })
      .Static("__mul", [](Quaternion a, Quaternion b) { return a * b; })
      .Static("__mul", [](Quaternion q, Vector3 v) { return q * v; })
      .Static("__eq", [](const Value& a, const Value& b) {
        Quaternion x, y;
        if (!detail::ReadEngineValue(a, x) || !detail::ReadEngineValue(b, y)) return false;
        // Meant for unit quaternions, whose dot product nears 1 as they coincide. The sign counts:
        // q and -q compare unequal here although Angle gives 0 for them.
        return DotQ(x, y) > 1.0f - kEpsilon;
      })
      .Register(registry);
}

// ---- colours and rects ----

Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
// These helpers treat alpha like the other channels and do not clamp, so results may leave the
// range 0 to 1. Lerp relies on the negative differences that Sub can return.
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

void DeclareColor(ClassRegistry& registry) {
  using C = Box<Color>;
  // The constructor without arguments gives transparent black, unlike a default-made Color, whose
  // alpha is 1. Leaving out alpha in the three-number form makes the colour opaque.
  ClassBuilder<C>()
      .Constructor([] { return std::make_shared<C>(Color{0, 0, 0, 0}); })
      .Constructor([](float r, float g, float b) { return std::make_shared<C>(Color{r, g, b, 1}); })
      .Constructor([](float r, float g, float b, float a) { return std::make_shared<C>(Color{r, g, b, a}); })
      .Property("r", [](const C& c) { return c.value.r; }, [](C& c, float v) { c.value.r = v; })
      .Property("g", [](const C& c) { return c.value.g; }, [](C& c, float v) { c.value.g = v; })
      .Property("b", [](const C& c) { return c.value.b; }, [](C& c, float v) { c.value.b = v; })
      .Property("a", [](const C& c) { return c.value.a; }, [](C& c, float v) { c.value.a = v; })
      .StaticProperty("white", [] { return Color{1, 1, 1, 1}; })
      .StaticProperty("black", [] { return Color{0, 0, 0, 1}; })
      .StaticProperty("red", [] { return Color{1, 0, 0, 1}; })
      .StaticProperty("green", [] { return Color{0, 1, 0, 1}; })
      .StaticProperty("blue", [] { return Color{0, 0, 1, 1}; })
      .StaticProperty("yellow", [] { return Color{1, 0.92f, 0.016f, 1}; })
      .StaticProperty("cyan", [] { return Color{0, 1, 1, 1}; })
      .StaticProperty("magenta", [] { return Color{1, 0, 1, 1}; })
      .StaticProperty("gray", [] { return Color{0.5f, 0.5f, 0.5f, 1}; })
      .StaticProperty("grey", [] { return Color{0.5f, 0.5f, 0.5f, 1}; })
      .StaticProperty("clear", [] { return Color{0, 0, 0, 0}; })
      .Static("Lerp", [](Color a, Color b, float t) { return Add(a, Mul(Sub(b, a), Clamp01(t))); })
      .Static("__add", [](Color a, Color b) { return Add(a, b); })
      .Static("__sub", [](Color a, Color b) { return Sub(a, b); })
      .Static("__mul", [](Color a, Color b) { return Mul(a, b); })
      .Static("__mul", [](Color a, float s) { return Mul(a, s); })
      .Static("__mul", [](float s, Color a) { return Mul(a, s); })
      .Static("__div", [](Color a, float s) { return Mul(a, 1.0f / s); })
      .Static("__eq", [](const Value& a, const Value& b) {
        Color x, y;
        if (!detail::ReadEngineValue(a, x) || !detail::ReadEngineValue(b, y)) return false;
        const Color d = Sub(x, y);
        // Compares squared distance with squared epsilon, which saves a square root. Alpha takes
        // part, so black and clear are different.
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < kEpsilon * kEpsilon;
      })
      .Register(registry);
}

void DeclareRect(ClassRegistry& registry) {
  using R = Box<Rect>;
  // Only x, y, width and height are stored and can be set; the edges, position, size and center
  // are computed from them and have no setter. Changing x therefore moves the rectangle and keeps
  // its width: x = 10 and width = 4 give xMax 14, and x = 20 then gives 24.
  ClassBuilder<R>()
      .Constructor([] { return std::make_shared<R>(); })
      .Constructor([](float x, float y, float w, float h) { return std::make_shared<R>(Rect{x, y, w, h}); })
      .Property("x", [](const R& r) { return r.value.x; }, [](R& r, float v) { r.value.x = v; })
      .Property("y", [](const R& r) { return r.value.y; }, [](R& r, float v) { r.value.y = v; })
      .Property("width", [](const R& r) { return r.value.width; }, [](R& r, float v) { r.value.width = v; })
      .Property("height", [](const R& r) { return r.value.height; }, [](R& r, float v) { r.value.height = v; })
      .Property("xMin", [](const R& r) { return r.value.x; })
      .Property("yMin", [](const R& r) { return r.value.y; })
      .Property("xMax", [](const R& r) { return r.value.x + r.value.width; })
      .Property("yMax", [](const R& r) { return r.value.y + r.value.height; })
      .Property("position", [](const R& r) { return Vector2{r.value.x, r.value.y}; })
      .Property("size", [](const R& r) { return Vector2{r.value.width, r.value.height}; })
      .Property("center", [](const R& r) { return Vector2{r.value.x + r.value.width / 2, r.value.y + r.value.height / 2}; })
      .Method("Contains", [](const R& r, Vector2 point) { return r.value.Contains(point); })
      .Method("Overlaps", [](const R& r, Rect other) {
        const Rect& a = r.value;
        // The strict comparisons mean that rectangles which merely touch do not overlap: one from
        // 0 to 10 and another starting at 10 fail the first test.
        return other.x < a.x + a.width && other.x + other.width > a.x && other.y < a.y + a.height &&
               other.y + other.height > a.y;
      })
      .StaticProperty("zero", [] { return Rect{}; })
      .Static("__eq", [](const Value& a, const Value& b) {
        Rect x, y;
        // Uses the exact == of Rect, with no tolerance, unlike the other classes here. The &&
        // chain compares only after both operands have been read.
        return detail::ReadEngineValue(a, x) && detail::ReadEngineValue(b, y) && x == y;
      })
      .Register(registry);
}

}  // namespace

// A new value class needs its own Declare function and a call here, since the helpers above are
// local to this source file.
void DeclareEngineValues(ClassRegistry& registry) {
  DeclareVector2(registry);
  DeclareVector3(registry);
  DeclareQuaternion(registry);
  DeclareColor(registry);
  DeclareRect(registry);
}

}  // namespace platform
