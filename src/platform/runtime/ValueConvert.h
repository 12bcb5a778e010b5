#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/OverloadRule.h"

namespace platform {

// ---- Conversions between Value and C++ types ---------------------------------
//
// ValueConvert<T> says what a parameter of type T accepts (Spec), reads one
// from an argument already coerced to that kind (From), and makes a Value of
// a result (To). Specialise it for further types.

template <class T>
struct ValueConvert;

namespace detail {

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
concept HostObjectType = std::is_base_of_v<HostObject, T>;

template <class T>
concept HasParamKind = requires { T::kParamKind; };

template <class T>
bool IsA(const HostObject& object) {
  return dynamic_cast<const T*>(&object) != nullptr;
}

// A shared handle to an object the engine handed out by raw pointer; none when
// nothing owns it.
template <class T>
Value SharedValue(T* object) {
  if (!object) return {};
  using Mutable = std::remove_const_t<T>;
  if constexpr (requires(Mutable* p) { p->weak_from_this(); }) {
    auto shared = const_cast<Mutable*>(object)->weak_from_this().lock();
    if (!shared) return {};
    return Value(std::static_pointer_cast<HostObject>(shared));
  } else {
    static_assert(sizeof(T) == 0, "return a std::shared_ptr, or derive from std::enable_shared_from_this");
    return {};
  }
}

template <class T>
std::shared_ptr<T> Receiver(const Value& self) {
  if (auto typed = self.AsObject<T>()) return typed;
  if (self.IsObject() && self.IsNull()) throw ScriptError("the object is destroyed");
  throw ScriptError("the receiver is not an object of this class (call it with ':')");
}

[[noreturn]] void ThrowOutOfRange();

}  // namespace detail

template <>
struct ValueConvert<bool> {
  static constexpr ParamSpec Spec() { return {ParamKind::Bool}; }
  static bool From(const Value& v) { return v.AsBool(); }
  static Value To(bool v) { return v; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ValueConvert<T> {
  static constexpr ParamSpec Spec() { return {ParamKind::Integer}; }
  static T From(const Value& v) {
    if constexpr (std::is_unsigned_v<T>) {
      if (v.type() == Value::Type::UInt64) {
        const auto u = static_cast<std::uint64_t>(v.AsInt());
        if (!std::in_range<T>(u)) detail::ThrowOutOfRange();
        return static_cast<T>(u);
      }
    }
    const std::int64_t i = v.AsInt();
    if (!std::in_range<T>(i)) detail::ThrowOutOfRange();
    return static_cast<T>(i);
  }
  static Value To(T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      return Value(static_cast<unsigned long long>(v));
    } else {
      return Value(static_cast<long long>(v));
    }
  }
};

template <class T>
  requires std::is_enum_v<T>
struct ValueConvert<T> {
  static constexpr ParamSpec Spec() { return {ParamKind::Integer}; }
  static T From(const Value& v) { return static_cast<T>(v.AsInt()); }
  static Value To(T v) { return Value(static_cast<long long>(v)); }
};

template <std::floating_point T>
struct ValueConvert<T> {
  static constexpr ParamSpec Spec() { return {ParamKind::Number}; }
  static T From(const Value& v) { return static_cast<T>(v.AsDouble()); }
  static Value To(T v) { return Value(v); }
};

template <>
struct ValueConvert<std::string> {
  static constexpr ParamSpec Spec() { return {ParamKind::Text}; }
  static const std::string& From(const Value& v) { return v.AsText(); }
  static Value To(std::string v) { return Value(std::move(v)); }
};

template <>
struct ValueConvert<std::string_view> {
  static constexpr ParamSpec Spec() { return {ParamKind::Text}; }
  static std::string_view From(const Value& v) { return v.AsText(); }
  static Value To(std::string_view v) { return Value(v); }
};

template <>
struct ValueConvert<const char*> {
  static constexpr ParamSpec Spec() { return {ParamKind::Text}; }
  static const char* From(const Value& v) { return v.AsText().c_str(); }
  static Value To(const char* v) { return Value(v ? v : ""); }
};

template <>
struct ValueConvert<Value> {
  static constexpr ParamSpec Spec() { return {ParamKind::Any}; }
  static const Value& From(const Value& v) { return v; }
  static Value To(Value v) { return v; }
};

// A value that may be missing: none (nil for the scripts) is nullopt, both
// ways. This is how a text parameter or result that may be absent is
// declared; a plain std::string parameter refuses nil.
template <class T>
struct ValueConvert<std::optional<T>> {
  static constexpr ParamSpec Spec() {
    ParamSpec spec = ValueConvert<T>::Spec();
    spec.nullable = true;
    return spec;
  }
  static std::optional<T> From(const Value& v) {
    if (v.IsNull()) return std::nullopt;
    return std::optional<T>(std::in_place, ValueConvert<T>::From(v));
  }
  static Value To(const std::optional<T>& v) { return v ? ValueConvert<T>::To(*v) : Value(); }
};

template <>
struct ValueConvert<ValueList> {
  static constexpr ParamSpec Spec() { return {ParamKind::List}; }
  static const ValueList& From(const Value& v) {
    static const ValueList empty;
    auto list = v.AsList();
    return list ? *list : empty;
  }
  static Value To(ValueList v) { return Value(std::move(v)); }
};

template <>
struct ValueConvert<ValueDict> {
  static constexpr ParamSpec Spec() { return {ParamKind::Dict}; }
  static const ValueDict& From(const Value& v) {
    static const ValueDict empty;
    auto dict = v.AsDict();
    return dict ? *dict : empty;
  }
  static Value To(ValueDict v) { return Value(std::move(v)); }
};

template <>
struct ValueConvert<ByteVector> {
  static constexpr ParamSpec Spec() { return {ParamKind::Bytes}; }
  static const ByteVector& From(const Value& v) {
    static const ByteVector empty;
    auto bytes = v.AsBytes();
    return bytes ? *bytes : empty;
  }
  static Value To(ByteVector v) { return Value::FromBytes(std::move(v)); }
};

template <class T>
  requires(!std::is_same_v<T, std::uint8_t>)
struct ValueConvert<std::vector<T>> {
  static constexpr ParamSpec Spec() { return {ParamKind::List}; }
  static std::vector<T> From(const Value& v) {
    std::vector<T> out;
    if (auto list = v.AsList()) {
      out.reserve(list->size());
      for (const Value& item : *list) out.push_back(ValueConvert<T>::From(CoerceArgument(ValueConvert<T>::Spec(), item)));
    }
    return out;
  }
  static Value To(const std::vector<T>& v) {
    ValueList list;
    list.reserve(v.size());
    for (const T& item : v) list.push_back(ValueConvert<T>::To(item));
    return Value(std::move(list));
  }
};

// Host objects by shared handle: none when absent or destroyed.
template <detail::HostObjectType T>
struct ValueConvert<std::shared_ptr<T>> {
  static constexpr ParamSpec Spec() {
    if constexpr (std::is_base_of_v<Callable, T>) {
      return {ParamKind::Callable};
    } else if constexpr (detail::HasParamKind<T>) {
      return {T::kParamKind, &detail::IsA<T>};
    } else {
      return {ParamKind::Object, &detail::IsA<T>};
    }
  }
  static std::shared_ptr<T> From(const Value& v) {
    if constexpr (std::is_base_of_v<Callable, T>) {
      return std::dynamic_pointer_cast<T>(v.AsCallable());
    } else {
      return v.AsObject<std::remove_const_t<T>>();
    }
  }
  static Value To(const std::shared_ptr<T>& v) {
    if constexpr (std::is_base_of_v<Callable, T>) {
      return Value(std::static_pointer_cast<Callable>(std::const_pointer_cast<std::remove_const_t<T>>(v)));
    } else {
      return Value(std::static_pointer_cast<HostObject>(std::const_pointer_cast<std::remove_const_t<T>>(v)));
    }
  }
};

// Host objects by raw pointer (the engine's transform(), gameObject(), ...).
template <detail::HostObjectType T>
struct ValueConvert<T*> {
  static constexpr ParamSpec Spec() { return ValueConvert<std::shared_ptr<T>>::Spec(); }
  static T* From(const Value& v) { return v.AsObject<std::remove_const_t<T>>().get(); }
  static Value To(T* v) { return detail::SharedValue(v); }
};

// Host objects by reference: a parameter T& requires a live object.
template <detail::HostObjectType T>
struct ValueConvert<T> {
  static constexpr ParamSpec Spec() { return ValueConvert<std::shared_ptr<T>>::Spec(); }
  static T& From(const Value& v) {
    auto object = v.AsObject<std::remove_const_t<T>>();
    if (!object) throw ScriptError(v.IsObject() ? "the object is destroyed" : "an object is required");
    return *object;
  }
  static Value To(T& v) { return detail::SharedValue(&v); }
};

}  // namespace platform
