#pragma once

// The engine's value types (vectors, quaternions, colours, rects, touches,
// scenes, text assets) as the scripts and untyped host code hold them: a ValueBox is a
// copy made at each crossing, so a script that changes the vector it read
// from a transform changes its own copy until it writes it back, as with the
// engine's own structures. Its host form (HostForm) is the record of its
// fields, so code that reads vectors as records {x = .., y = .., z = ..}
// takes boxes too; a parameter of a value type takes a box, such a record,
// or for the types of numbers their list in field order ({1, 2, 3}).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/ValueConvert.h"

namespace platform {

// The active scene, by value.
struct Scene {
  static constexpr std::string_view kClassName = "Engine.Scene";
  std::string name;
  friend bool operator==(const Scene&, const Scene&) = default;
};

template <class T>
concept EngineValue = std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Quaternion> ||
                      std::is_same_v<T, Color> || std::is_same_v<T, Rect> || std::is_same_v<T, Touch> ||
                      std::is_same_v<T, Scene> || std::is_same_v<T, TextAsset>;

// The record of a value's fields, and the text the engine gives it
// ("(1.0, 2.0, 3.0)", "RGBA(1.000, 0.000, 0.000, 1.000)").
ValueDict RecordOf(const Vector2& v);
ValueDict RecordOf(const Vector3& v);
ValueDict RecordOf(const Quaternion& q);
ValueDict RecordOf(const Color& c);
ValueDict RecordOf(const Rect& r);
ValueDict RecordOf(const Touch& t);
ValueDict RecordOf(const Scene& s);
ValueDict RecordOf(const TextAsset& t);
std::string TextOf(const Vector2& v);
std::string TextOf(const Vector3& v);
std::string TextOf(const Quaternion& q);
std::string TextOf(const Color& c);
std::string TextOf(const Rect& r);
std::string TextOf(const Touch& t);
std::string TextOf(const Scene& s);
std::string TextOf(const TextAsset& t);

template <EngineValue T>
class ValueBox final : public HeldTable {
 public:
  static constexpr std::string_view kClassName = T::kClassName;

  ValueBox() = default;
  explicit ValueBox(T v) : value(std::move(v)) {}
  std::string_view ClassName() const override { return kClassName; }
  std::string ToString() const override { return TextOf(value); }
  Value Copy() const override { return Value(RecordOf(value)); }

  T value;
};

namespace detail {

// Reads a value from a box (a 2-vector and a 3-vector each take the other,
// the missing z as 0), from a record of its fields, or, for the types of
// numbers, from a list of them in field order (missing fields keep their
// defaults); false for anything else. Throws ScriptError for a field that
// is not a number or a list longer than the fields.
bool ReadEngineValue(const Value& value, Vector2& out);
bool ReadEngineValue(const Value& value, Vector3& out);
bool ReadEngineValue(const Value& value, Quaternion& out);
bool ReadEngineValue(const Value& value, Color& out);
bool ReadEngineValue(const Value& value, Rect& out);
bool ReadEngineValue(const Value& value, Touch& out);
bool ReadEngineValue(const Value& value, Scene& out);
bool ReadEngineValue(const Value& value, TextAsset& out);

template <class T>
bool IsBoxOf(const HostObject& object) {
  if (dynamic_cast<const ValueBox<T>*>(&object) != nullptr) return true;
  if constexpr (std::is_same_v<T, Vector2>) return dynamic_cast<const ValueBox<Vector3>*>(&object) != nullptr;
  if constexpr (std::is_same_v<T, Vector3>) return dynamic_cast<const ValueBox<Vector2>*>(&object) != nullptr;
  return false;
}

[[noreturn]] void ThrowValueRequired(std::string_view className, const Value& given);

}  // namespace detail

// A parameter of a value type takes a box or a script table of its fields.
template <EngineValue T>
struct ValueConvert<T> {
  static constexpr ParamSpec Spec() { return {ParamKind::ScriptTable, &detail::IsBoxOf<T>}; }
  static T From(const Value& v) {
    T out{};
    if (!detail::ReadEngineValue(v, out)) detail::ThrowValueRequired(T::kClassName, v);
    return out;
  }
  static Value To(const T& v) { return Value(std::make_shared<ValueBox<T>>(v)); }
};

}  // namespace platform
