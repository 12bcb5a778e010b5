/*
 * Makes the tween engine callable from scripts by registering two enums, the tween object and the
 * static KX_Tween calls with the registry passed in. A script call lands in a lambda, whose
 * record, list and colour arguments go through the helpers in the unnamed namespace before the
 * matching KX_Tween call runs. Conversion comes first, so a malformed vector raises a script error
 * before a tween is made. Starters hand the tween back, ready for setTweener or its own chained
 * setters. Control calls take the target component and pass its address on as the lookup key,
 * except TweenerKill and DOPause, which take the tween itself.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Slider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"
#include "platform/tween/Tween.h"
#include "script/KX_Tween.h"
#include "script/ScriptClasses.h"

namespace Lbind {

namespace {

using platform::Value;
using platform::Vector2;
using platform::Vector3;
using TransformPtr = std::shared_ptr<platform::Transform>;
using RectPtr = std::shared_ptr<platform::RectTransform>;
using TweenPtr = KX_Tween::TweenPtr;

// Vectors and colours cross as records: {x, y[, z]}, {r, g, b[, a]}.
float Field(const platform::ValueDict& record, const char* key, float fallback = 0) {
  const Value value = record.Get(key);
  // A component that is not a number takes the fallback instead of raising an error, which is what
  // makes z and a optional in a record.
  return value.IsNumber() ? static_cast<float>(value.AsDouble()) : fallback;
}

// Throws when the value is not a record, but does not insist on the components: {x = 1, y = 2}
// gives (1, 2, 0).
Vector3 VectorFrom(const Value& value) {
  const auto record = platform::HostForm(value).AsDict();
  if (!record) throw platform::ScriptError("a vector {x, y, z} is required");
  return {Field(*record, "x"), Field(*record, "y"), Field(*record, "z")};
}

// Goes through VectorFrom, so it raises the same script error for a non-record; a z in the record
// is accepted and dropped, as {x = 3, y = 4, z = 9} gives (3, 4).
Vector2 Vector2From(const Value& value) {
  const Vector3 v = VectorFrom(value);
  return {v.x, v.y};
}

// Unlike VectorFrom, a value that is not a record is no error here: it gives an absent colour, so
// a script may pass nil. Alpha falls back to 1 and the other channels to 0, so {r = 1} becomes
// opaque red.
std::optional<platform::Color> ColorFrom(const Value& value) {
  const auto record = platform::HostForm(value).AsDict();
  if (!record) return std::nullopt;
  return platform::Color{Field(*record, "r"), Field(*record, "g"), Field(*record, "b"), Field(*record, "a", 1)};
}

// A strength is one number for every axis or a vector per axis.
Vector3 StrengthFrom(const Value& value) {
  // The number test has to come first, because VectorFrom throws for anything that is not a
  // record. A strength of 0.5 becomes (0.5, 0.5, 0.5).
  if (value.IsNumber()) {
    const auto s = static_cast<float>(value.AsDouble());
    return {s, s, s};
  }
  return VectorFrom(value);
}

// A value that is not a list gives an empty path without an error, while a list holding one point
// that is not a record throws and no path is returned. Points keep their list order.
std::vector<Vector3> PathFrom(const Value& value) {
  std::vector<Vector3> path;
  if (const auto list = platform::HostList(value)) {
    for (const Value& point : *list) path.push_back(VectorFrom(point));
  }
  return path;
}

// Keeps absent arguments apart from an empty list, since setTweener calls the function with
// nothing at all in the first case and still passes go in the second. A single value that is not a
// list is wrapped: 5 leads to fn(go, 5), and the list {1, 2} leads to fn(go, 1, 2).
std::optional<platform::ValueList> ArgsFrom(const Value& value) {
  if (value.IsNull()) return std::nullopt;
  const auto list = platform::HostList(value);
  if (!list) return platform::ValueList{value};
  return *list;
}

// Control calls take any component; the tween engine finds tweens by it.
const platform::HostObject* Key(const Value& target) { return target.AsObject<platform::HostObject>().get(); }

}  // namespace

// The default arguments declared in KX_Tween.h do not carry over to these lambdas. Shorter call
// forms are therefore entries of their own under the same name, as with the three setTweener
// entries, and a changed default in the header reaches scripts only through a lambda that omits
// that argument.
void DeclareKX_Tween(platform::ClassRegistry& registry) {
  using E = platform::tween::Ease;
  auto eases = platform::ClassBuilder<E>("DererOzod.EaseType");
  // A name's position is its ease number, so the order must follow the Ease enum: "Linear" is at
  // index 1, the default easeType of setTweener, and "InQuad" is at 5. Inserting a name in the
  // middle shifts every later one.
  const char* names[] = {"Unset",        "Linear",     "InSine",     "OutSine",      "InOutSine", "InQuad",
                         "OutQuad",      "InOutQuad",  "InCubic",    "OutCubic",     "InOutCubic", "InQuart",
                         "OutQuart",     "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InExpo",
                         "OutExpo",      "InOutExpo",  "InCirc",     "OutCirc",      "InOutCirc",  "InElastic",
                         "OutElastic",   "InOutElastic", "InBack",   "OutBack",      "InOutBack",  "InBounce",
                         "OutBounce",    "InOutBounce", "INTERNAL_Zero", "INTERNAL_Custom"};
  // The bound must equal the length of names: a larger one reads past the array, a smaller one
  // leaves the last eases unregistered.
  for (int i = 0; i < 34; ++i) eases.Enum(names[i], static_cast<E>(i));
  eases.Register(registry);

  using R = platform::tween::RotateMode;
  platform::ClassBuilder<R>("DererOzod.RotateMode")
      .Enum("Fast", R::Fast)
      .Enum("FastBeyond360", R::FastBeyond360)
      .Enum("WorldAxisAdd", R::WorldAxisAdd)
      .Enum("LocalAxisAdd", R::LocalAxisAdd)
      .Register(registry);

  using T = platform::tween::Tween;
  // The setters return the same shared pointer they were given, so scripts can chain them on one
  // tween. The ease is read as a plain int, the form setTweener takes.
  platform::ClassBuilder<T>()
      .Property("duration", &T::duration)
      .Property("elapsed", &T::elapsed)
      .Property("active", &T::active)
      .Property("playing", &T::playing)
      .Property("ease", [](const T& t) { return static_cast<int>(t.ease()); })
      .Method("SetDelay", [](const std::shared_ptr<T>& t, float s) { t->SetDelay(s); return t; })
      .Method("SetLoops", [](const std::shared_ptr<T>& t, int loops, int type) {
        // The cast does not check its range, so the script must pass a number that LoopType
        // defines.
        t->SetLoops(loops, static_cast<platform::tween::LoopType>(type));
        return t;
      })
      .Method("SetId", [](const std::shared_ptr<T>& t, std::string id) { t->SetId(std::move(id)); return t; })
      .Method("SetUpdate", [](const std::shared_ptr<T>& t, bool unscaled) { t->SetUnscaled(unscaled); return t; })
      .Register(registry);

  using K = KX_Tween;
  platform::ClassBuilder<K>()
      .Static("setTweener", [](Value go, TweenPtr t, int ease) { return K::setTweener(go, t, ease); })
      .Static("setTweener", [](Value go, TweenPtr t, int ease, Value fn) { return K::setTweener(go, t, ease, fn); })
      .Static("setTweener", [](Value go, TweenPtr t, int ease, Value fn, Value args) {
        // The entries without args leave them absent, so their function is called with no
        // argument; passing nil here does the same through ArgsFrom.
        return K::setTweener(go, t, ease, fn, ArgsFrom(args));
      })
      .Static("DOMove", [](TransformPtr t, Value v, float d, bool s) { return K::DOMove(t, VectorFrom(v), d, s); })
      .Static("DOMoveX", [](TransformPtr t, float v, float d, bool s) { return K::DOMoveX(t, v, d, s); })
      .Static("DOMoveY", [](TransformPtr t, float v, float d, bool s) { return K::DOMoveY(t, v, d, s); })
      .Static("DOMoveZ", [](TransformPtr t, float v, float d, bool s) { return K::DOMoveZ(t, v, d, s); })
      .Static("DOLocalMove", [](TransformPtr t, Value v, float d) { return K::DOLocalMove(t, VectorFrom(v), d); })
      .Static("DOLocalMove",
              [](TransformPtr t, Value v, float d, bool s) { return K::DOLocalMove(t, VectorFrom(v), d, s); })
      .Static("DOLocalMoveX", [](TransformPtr t, float v, float d, bool s) { return K::DOLocalMoveX(t, v, d, s); })
      .Static("DOLocalMoveY", [](TransformPtr t, float v, float d, bool s) { return K::DOLocalMoveY(t, v, d, s); })
      .Static("DOLocalMoveZ", [](TransformPtr t, float v, float d, bool s) { return K::DOLocalMoveZ(t, v, d, s); })
      .Static("DORotate", [](TransformPtr t, Value v, float d, int m) { return K::DORotate(t, VectorFrom(v), d, m); })
      .Static("DOLocalRotate",
              [](TransformPtr t, Value v, float d, int m) { return K::DOLocalRotate(t, VectorFrom(v), d, m); })
      .Static("DOScale", [](TransformPtr t, Value v, float d) { return K::DOScale(t, VectorFrom(v), d); })
      .Static("DOScale", [](TransformPtr t, float x, float y, float z, float d) { return K::DOScale(t, x, y, z, d); })
      .Static("DOScaleX", [](TransformPtr t, float v, float d) { return K::DOScaleX(t, v, d); })
      .Static("DOScaleY", [](TransformPtr t, float v, float d) { return K::DOScaleY(t, v, d); })
      .Static("DOScaleZ", [](TransformPtr t, float v, float d) { return K::DOScaleZ(t, v, d); })
      .Static("DOLookAt",
              [](TransformPtr t, Value p, float d, int axis, Value up) {
                // A nil up vector leaves the choice to DOLookAt; any other value must be a record
                // or VectorFrom throws. The explicit optional gives both branches of the
                // conditional a common type.
                return K::DOLookAt(t, VectorFrom(p), d, axis,
                                   up.IsNull() ? std::nullopt : std::optional<Vector3>(VectorFrom(up)));
              })
      .Static("DOPunchPosition",
              [](TransformPtr t, Value p, float d, int vibrato, float elasticity, bool s) {
                // A punch is read with VectorFrom, not StrengthFrom, so one plain number is not
                // accepted for it as it is for a shake.
                return K::DOPunchPosition(t, VectorFrom(p), d, vibrato, elasticity, s);
              })
      .Static("DOPunchScale",
              [](TransformPtr t, Value p, float d, int vibrato, float elasticity) {
                return K::DOPunchScale(t, VectorFrom(p), d, vibrato, elasticity);
              })
      .Static("DOPunchRotation",
              [](TransformPtr t, Value p, float d, int vibrato, float elasticity) {
                return K::DOPunchRotation(t, VectorFrom(p), d, vibrato, elasticity);
              })
      .Static("DOShakePosition",
              [](TransformPtr t, float d, Value strength, int vibrato, float randomness, bool s) {
                return K::DOShakePosition(t, d, StrengthFrom(strength), vibrato, randomness, s);
              })
      .Static("DOShakePosition",
              [](std::shared_ptr<platform::Camera> c, float d, Value strength, int vibrato, float randomness) {
                // The last argument is ignoreDepth, derived from the form of the strength. The
                // number 0.5 is spread to (0.5, 0.5, 0.5) but passes true, so the z part does not
                // move the camera's depth; a record passes false and its z counts.
                return K::DOShakePosition(c, d, StrengthFrom(strength), vibrato, randomness, strength.IsNumber());
              })
      .Static("DOShakeRotation",
              [](TransformPtr t, float d, Value strength, int vibrato, float randomness) {
                return K::DOShakeRotation(t, d, StrengthFrom(strength), vibrato, randomness);
              })
      .Static("DOShakeRotation",
              [](std::shared_ptr<platform::Camera> c, float d, Value strength, int vibrato, float randomness) {
                // Rotation has no depth to spare, so a number and a record differ here only in the
                // vector they produce.
                return K::DOShakeRotation(c, d, StrengthFrom(strength), vibrato, randomness);
              })
      .Static("DOShakeScale",
              [](TransformPtr t, float d, Value strength, int vibrato, float randomness) {
                return K::DOShakeScale(t, d, StrengthFrom(strength), vibrato, randomness);
              })
      .Static("DOPath",
              [](TransformPtr t, Value path, float d, int type, int mode, int resolution, Value gizmo) {
                // A gizmo value that is not a record, nil included, is passed on as no colour.
                return K::DOPath(t, PathFrom(path), d, type, mode, resolution, ColorFrom(gizmo));
              })
      .Static("DOLocalPath",
              [](TransformPtr t, Value path, float d, int type, int mode, int resolution, Value gizmo) {
                return K::DOLocalPath(t, PathFrom(path), d, type, mode, resolution, ColorFrom(gizmo));
              })
      .Static("DOAnchorPos",
              [](RectPtr r, Value v, float d, bool s) { return K::DOAnchorPos(r, Vector2From(v), d, s); })
      .Static("DOAnchorPos3D",
              [](RectPtr r, Value v, float d, bool s) { return K::DOAnchorPos3D(r, VectorFrom(v), d, s); })
      .Static("DOSizeDelta",
              [](RectPtr r, Value v, float d, bool s) { return K::DOSizeDelta(r, Vector2From(v), d, s); })
      .Static("DOValue", [](std::shared_ptr<platform::Slider> sl, float v, float d, bool s) {
        return K::DOValue(sl, v, d, s);
      })
      .Static("DOComplete", [](Value target) { return K::DOComplete(Key(target)); })
      .Static("DOKill", [](Value target) { return K::DOKill(Key(target)); })
      .Static("DOKill", [](Value target, bool complete) { return K::DOKill(Key(target), complete); })
      .Static("TweenerKill", [](TweenPtr t) { K::TweenerKill(t); })
      .Static("TweenerKill", [](TweenPtr t, bool complete) { K::TweenerKill(t, complete); })
      .Static("DOFlip", [](Value target) { return K::DOFlip(Key(target)); })
      .Static("DOGoto", [](Value target, float to) { return K::DOGoto(Key(target), to); })
      .Static("DOGoto", [](Value target, float to, bool play) { return K::DOGoto(Key(target), to, play); })
      .Static("DOPause", [](TweenPtr t) { return K::DOPause(t); })
      .Static("DOPlay", [](Value target) { return K::DOPlay(Key(target)); })
      .Static("DOPlayBackwards", [](Value target) { return K::DOPlayBackwards(Key(target)); })
      .Static("DOPlayForward", [](Value target) { return K::DOPlayForward(Key(target)); })
      .Static("DORestart", [](Value target) { return K::DORestart(Key(target)); })
      .Static("DORewind", [](Value target) { return K::DORewind(Key(target)); })
      .Static("DOTogglePause", [](Value target) { return K::DOTogglePause(Key(target)); })
      .Register(registry);
}

}  // namespace Lbind
