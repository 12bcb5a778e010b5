#pragma once

// The one registry of host classes. Each class declares itself once, beside
// its definition, with a ClassBuilder:
//
//   platform::ClassBuilder<Player>("Vorno.Game.Player")
//       .Base("zu.framework.data.DependencyObject")
//       .Constructor<>()                                  // Vorno.Game.Player() / .New()
//       .Property("name", &Player::name, &Player::set_name)
//       .Property("id", &Player::id)                      // no setter: read-only
//       .Field("gold", &Player::gold)                     // a data member
//       .Method("Describe", &Player::Describe)
//       .Method<int(int) const>("Scale", &Player::Scale)  // one of a C++ overload set
//       .Method("Rename", [](Player& self, std::string_view to) { ... })
//       .Static("Broadcast", &API::Broadcast)
//       .StaticField("usingDebug", &API::usingDebug)
//       .StaticProperty("AssetPath", &API::AssetPath, &API::SetAssetPath)
//       .Enum("Idle", 0)
//       .Message("OnClick", &Player::OnClick)             // for messages sent by method name
//       .Register();
//
// Repeating a member name adds an overload; calls pick one by argument count,
// then by argument types (see ChooseOverload). Parameters and results convert
// through ValueConvert: flags, integers and enums, floats, texts, byte arrays,
// lists, dictionaries, Values, host objects (shared_ptr, pointer or
// reference) and callables. The script binding, the template reader and
// message dispatch all read the registry; members are type-erased callables
// over platform::Value, so none of them needs the C++ types.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform {

// A script's misuse of a host member: no matching overload, a bad argument,
// a destroyed receiver, a write to a read-only property.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a parameter (or a property's value) accepts.
enum class ParamKind : std::uint8_t {
  Any,          // platform::Value: anything, tables copied
  Bool,
  Integer,      // integral and enum types
  Number,       // float, double
  Text,         // std::string, std::string_view
  Bytes,        // ByteVector
  List,         // ValueList, std::vector<T>
  Dict,         // ValueDict
  ScriptTable,  // a script table held by reference (the script binding's table handle)
  Object,       // a host object of a given class
  Callable,     // a host callable or a script function
};

struct ParamSpec {
  ParamKind kind = ParamKind::Any;
  // Object and ScriptTable parameters: whether a live object is of the parameter's class.
  bool (*accepts)(const HostObject&) = nullptr;
};

// What an argument is, as overload choice sees it. Front-ends (the script
// binding, message dispatch) classify their arguments into these.
enum class ArgKind : std::uint8_t {
  None,           // nil, none, or a destroyed host object
  Bool,
  Integer,
  IntegralFloat,  // a float with an exact integer value
  Float,
  Text,
  Bytes,
  List,
  Dict,
  Table,  // a script table, not yet converted
  Object,
  Callable,  // a host callable or a script function
  Other,
};

struct ArgShape {
  ArgKind kind = ArgKind::None;
  const HostObject* object = nullptr;  // for Object
};

using HostFunction = std::function<Value(std::span<const Value> args)>;

// One callable form of a method or constructor.
struct Overload {
  std::vector<ParamSpec> params;
  bool variadic = false;      // takes whatever it is given, as it comes (params unused)
  bool returnsValue = true;   // false: the caller sees no result at all
  HostFunction invoke;        // instance members get the receiver as args[0]
};

struct MethodInfo {
  std::string name;
  std::string qualifiedName;  // "Vorno.Game.Player.Describe", filled in by Register
  bool isStatic = false;
  std::vector<Overload> overloads;
};

struct PropertyInfo {
  enum class Kind : std::uint8_t { Field, Property };
  std::string name;
  std::string qualifiedName;
  bool isStatic = false;
  Kind kind = Kind::Property;
  ParamSpec type;
  std::function<Value(const Value& self)> get;  // statics get none as self
  std::function<void(const Value& self, const Value& value)> set;  // empty: read-only
  bool readOnly() const { return !set; }
};

struct ClassInfo {
  std::string fullName;  // with its namespace, dotted: "Vorno.Game.Player"
  std::string baseName;  // empty when the class has no base the registry knows
  std::vector<Overload> constructors;
  std::vector<MethodInfo> methods;  // static and instance
  std::vector<PropertyInfo> properties;
  std::vector<std::pair<std::string, std::int64_t>> enumValues;
  std::vector<MethodInfo> messageHandlers;  // instance handlers of messages sent by method name

  // This class's own members, not its bases'.
  const MethodInfo* FindMethod(std::string_view name, bool isStatic) const;
  const PropertyInfo* FindProperty(std::string_view name, bool isStatic) const;
  const MethodInfo* FindMessageHandler(std::string_view name) const;
  std::string_view ShortName() const;
  std::string_view Namespace() const;  // empty for a class without one
};

// Every host class by full name, in registration order. Classes register at
// start-up, on the main thread; the registry only grows.
class ClassRegistry {
 public:
  // The process-wide registry the host's classes declare themselves in.
  static ClassRegistry& Global();

  // Adds the class and fills in its members' qualified names. A second
  // registration under a known name is ignored (false): the first stands, so
  // a declaration may safely run again.
  bool Register(ClassInfo info);
  const ClassInfo* Find(std::string_view fullName) const;
  const ClassInfo* BaseOf(const ClassInfo& info) const;
  std::span<const ClassInfo* const> Classes() const { return order_; }

  // Lookups along the base chain, a derived class's members first.
  const MethodInfo* FindMethod(const ClassInfo& info, std::string_view name, bool isStatic) const;
  const PropertyInfo* FindProperty(const ClassInfo& info, std::string_view name, bool isStatic) const;
  const MethodInfo* FindMessageHandler(std::string_view className, std::string_view method) const;
  // The class and its bases, derived first (a cycle or a chain deeper than 32 is cut).
  std::vector<const ClassInfo*> Chain(const ClassInfo& info) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::vector<const ClassInfo*> order_;
  std::unordered_map<std::string, const ClassInfo*, NameHash, std::equal_to<>> byName_;
};

// ---- Overload choice: the one rule for every front-end ----------------------
//
// Candidates are the overloads taking exactly the given number of arguments
// (variadic ones take any number but rank below every fixed match). Each
// argument scores against its parameter: an exact kind 3, a lossless
// conversion 2, a loose one 1 (a number for a text, nil for a reference
// kind); a mismatch rules the overload out. The best total wins; on a tie,
// the overload registered first.

// -1 when the argument does not fit the parameter.
int MatchScore(const ParamSpec& param, const ArgShape& arg);
const Overload* ChooseOverload(std::span<const Overload> overloads, std::span<const ArgShape> args);
// Why no overload fits, for the error a script sees.
std::string NoOverloadMessage(std::string_view qualifiedName, std::span<const Overload> overloads,
                              std::span<const ArgShape> args);
std::string_view ArgKindName(ArgKind kind);
std::string_view ParamKindName(ParamKind kind);

// The Value front-end (message dispatch, templates, property binding).
ArgShape ShapeOf(const Value& value);
// The value turned into the parameter's own kind (a number into a text, a
// text into bytes, a whole float into an integer, a list into a dictionary
// keyed "1", "2", ...); unchanged when it already is.
Value CoerceArgument(const ParamSpec& param, const Value& value);
// Chooses an overload and calls it; for instance methods args[0] is the
// receiver. Throws ScriptError when nothing fits.
Value InvokeMethod(const MethodInfo& method, std::span<const Value> args);
Value Construct(const ClassInfo& info, std::span<const Value> args);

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

// ---- Signatures of the callables a builder accepts ---------------------------

namespace detail {

template <class... A>
struct TypeList {
  static constexpr std::size_t size = sizeof...(A);
};

template <class M>
struct MemberFn;
#define PLATFORM_MEMBER_FN(QUALIFIERS)                      \
  template <class R, class C, class... A>                   \
  struct MemberFn<R (C::*)(A...) QUALIFIERS> {              \
    using Result = R;                                       \
    using Class = C;                                        \
    using Args = TypeList<A...>;                            \
  };
PLATFORM_MEMBER_FN()
PLATFORM_MEMBER_FN(const)
PLATFORM_MEMBER_FN(noexcept)
PLATFORM_MEMBER_FN(const noexcept)
#undef PLATFORM_MEMBER_FN

// Free functions, function pointers and lambdas.
template <class F>
struct FreeFn;
template <class R, class... A>
struct FreeFn<R(A...)> {
  using Result = R;
  using Args = TypeList<A...>;
};
template <class R, class... A>
struct FreeFn<R(A...) noexcept> : FreeFn<R(A...)> {};
template <class R, class... A>
struct FreeFn<R (*)(A...)> : FreeFn<R(A...)> {};
template <class R, class... A>
struct FreeFn<R (*)(A...) noexcept> : FreeFn<R(A...)> {};
template <class F>
  requires requires { &F::operator(); }
struct FreeFn<F> {
  using Result = typename MemberFn<decltype(&F::operator())>::Result;
  using Args = typename MemberFn<decltype(&F::operator())>::Args;
};

template <class List>
struct Params;
template <class... A>
struct Params<TypeList<A...>> {
  static std::vector<ParamSpec> Specs() { return {ValueConvert<Bare<A>>::Spec()...}; }
};

template <class List>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<TypeList<First, Rest...>> {
  using Type = TypeList<Rest...>;
  using Head = First;
};

inline void CheckCount(std::span<const Value> args, std::size_t expected) {
  if (args.size() != expected) throw ScriptError("wrong number of arguments");
}

// Calls f with args[Offset + I] converted to each parameter's type.
template <std::size_t Offset, class R, class... A, class F, std::size_t... I>
Value CallConverted(F& f, std::span<const Value> args, TypeList<A...>, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, ValueConvert<Bare<A>>::From(args[Offset + I])...);
    return {};
  } else {
    return ValueConvert<Bare<R>>::To(std::invoke(f, ValueConvert<Bare<A>>::From(args[Offset + I])...));
  }
}

template <class F>
Overload StaticOverload(F f) {
  using Traits = FreeFn<F>;
  using Args = typename Traits::Args;
  using R = typename Traits::Result;
  Overload overload;
  overload.params = Params<Args>::Specs();
  overload.returnsValue = !std::is_void_v<R>;
  overload.invoke = [f = std::move(f)](std::span<const Value> args) mutable -> Value {
    CheckCount(args, Args::size);
    return CallConverted<0, R>(f, args, Args{}, std::make_index_sequence<Args::size>{});
  };
  return overload;
}

// The receiver parameter of a free callable (T&, const T&, T* or
// std::shared_ptr<T>): its class, and the form the callable takes.
template <class Self>
struct ReceiverOf {
  using Class = std::remove_const_t<std::remove_pointer_t<Self>>;
};
template <class T>
struct ReceiverOf<std::shared_ptr<T>> {
  using Class = std::remove_const_t<T>;
};

template <class Self, class C>
decltype(auto) PassReceiver(const std::shared_ptr<C>& self) {
  if constexpr (std::is_pointer_v<Self>) {
    return self.get();
  } else if constexpr (requires { typename Self::element_type; }) {
    return Self(self);
  } else {
    return (*self);
  }
}

template <class T, class F>
Overload InstanceOverload(F f) {
  Overload overload;
  if constexpr (std::is_member_function_pointer_v<F>) {
    using Traits = MemberFn<F>;
    using C = typename Traits::Class;
    using Args = typename Traits::Args;
    using R = typename Traits::Result;
    overload.params = Params<Args>::Specs();
    overload.returnsValue = !std::is_void_v<R>;
    overload.invoke = [f](std::span<const Value> args) -> Value {
      CheckCount(args, Args::size + 1);
      auto self = Receiver<C>(args[0]);
      auto bound = [&self, f](auto&&... a) -> decltype(auto) { return ((*self).*f)(std::forward<decltype(a)>(a)...); };
      return CallConverted<1, R>(bound, args, Args{}, std::make_index_sequence<Args::size>{});
    };
  } else {
    using Traits = FreeFn<F>;
    using Args = typename DropFirst<typename Traits::Args>::Type;
    using Self = Bare<typename DropFirst<typename Traits::Args>::Head>;
    using C = typename ReceiverOf<Self>::Class;
    using R = typename Traits::Result;
    overload.params = Params<Args>::Specs();
    overload.returnsValue = !std::is_void_v<R>;
    overload.invoke = [f = std::move(f)](std::span<const Value> args) mutable -> Value {
      CheckCount(args, Args::size + 1);
      auto self = Receiver<C>(args[0]);
      auto bound = [&self, &f](auto&&... a) -> decltype(auto) {
        return f(PassReceiver<Self>(self), std::forward<decltype(a)>(a)...);
      };
      return CallConverted<1, R>(bound, args, Args{}, std::make_index_sequence<Args::size>{});
    };
  }
  return overload;
}

// A getter: a member function taking nothing, or a callable taking the receiver.
template <class G>
std::function<Value(const Value&)> InstanceGetter(G g, ParamSpec& spec) {
  if constexpr (std::is_member_function_pointer_v<G>) {
    using Traits = MemberFn<G>;
    using C = typename Traits::Class;
    using R = Bare<typename Traits::Result>;
    spec = ValueConvert<R>::Spec();
    return [g](const Value& self) -> Value { return ValueConvert<R>::To(((*Receiver<C>(self)).*g)()); };
  } else {
    using Traits = FreeFn<G>;
    using Self = Bare<typename DropFirst<typename Traits::Args>::Head>;
    using C = typename ReceiverOf<Self>::Class;
    using R = Bare<typename Traits::Result>;
    spec = ValueConvert<R>::Spec();
    return [g = std::move(g)](const Value& self) mutable -> Value {
      return ValueConvert<R>::To(g(PassReceiver<Self>(Receiver<C>(self))));
    };
  }
}

// A setter: a member function taking the value, or a callable taking (receiver, value).
template <class S>
std::function<void(const Value&, const Value&)> InstanceSetter(S s) {
  if constexpr (std::is_member_function_pointer_v<S>) {
    using Traits = MemberFn<S>;
    using C = typename Traits::Class;
    using V = Bare<typename DropFirst<typename Traits::Args>::Head>;
    return [s](const Value& self, const Value& value) { ((*Receiver<C>(self)).*s)(ValueConvert<V>::From(value)); };
  } else {
    using Args = typename FreeFn<S>::Args;
    using Self = Bare<typename DropFirst<Args>::Head>;
    using C = typename ReceiverOf<Self>::Class;
    using V = Bare<typename DropFirst<typename DropFirst<Args>::Type>::Head>;
    return [s = std::move(s)](const Value& self, const Value& value) mutable {
      s(PassReceiver<Self>(Receiver<C>(self)), ValueConvert<V>::From(value));
    };
  }
}

}  // namespace detail

// Declares one host class. Member names may repeat: each declaration under a
// name adds an overload. Build() gives the ClassInfo; Register() adds it to
// the global registry. Either one ends the builder's use.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(std::string fullName) { info_.fullName = std::move(fullName); }

  ClassBuilder& Base(std::string fullName) {
    info_.baseName = std::move(fullName);
    return *this;
  }

  // A constructor taking Args...: std::make_shared<T>(args...).
  template <class... Args>
  ClassBuilder& Constructor() {
    info_.constructors.push_back(detail::StaticOverload(
        [](Args... args) { return std::make_shared<T>(std::forward<Args>(args)...); }));
    return *this;
  }
  // A constructor made by a factory callable (returning a shared_ptr).
  template <class F>
  ClassBuilder& Constructor(F factory) {
    info_.constructors.push_back(detail::StaticOverload(std::move(factory)));
    return *this;
  }

  // An instance method: a member function, or a callable whose first
  // parameter is the receiver (T&, T* or std::shared_ptr<T>).
  template <class F>
    requires(!std::is_member_object_pointer_v<F>)
  ClassBuilder& Method(std::string_view name, F f) {
    Slot(info_.methods, name, false).overloads.push_back(detail::InstanceOverload<T>(std::move(f)));
    return *this;
  }
  // One member of a C++ overload set: Method<int(int) const>("Scale", &T::Scale).
  template <class Sig, class C>
    requires std::is_function_v<Sig>
  ClassBuilder& Method(std::string_view name, Sig C::*f) {
    Slot(info_.methods, name, false).overloads.push_back(detail::InstanceOverload<T>(f));
    return *this;
  }
  // An instance method taking whatever it is given: args[0] is the receiver.
  ClassBuilder& RawMethod(std::string_view name, HostFunction f) {
    Slot(info_.methods, name, false).overloads.push_back(Variadic(std::move(f)));
    return *this;
  }

  // A static method: a free function or a callable. Pick one of a C++
  // overload set with Static<void(int)>("Name", &T::Name).
  template <class F>
  ClassBuilder& Static(std::string_view name, F f) {
    Slot(info_.methods, name, true).overloads.push_back(detail::StaticOverload(std::move(f)));
    return *this;
  }
  ClassBuilder& RawStatic(std::string_view name, HostFunction f) {
    Slot(info_.methods, name, true).overloads.push_back(Variadic(std::move(f)));
    return *this;
  }

  // A property read through a getter (a member function or a callable taking
  // the receiver); read-only without a setter.
  template <class G>
  ClassBuilder& Property(std::string_view name, G getter) {
    PropertyInfo& p = AddProperty(name, false, PropertyInfo::Kind::Property);
    p.get = detail::InstanceGetter(std::move(getter), p.type);
    return *this;
  }
  template <class G, class S>
  ClassBuilder& Property(std::string_view name, G getter, S setter) {
    PropertyInfo& p = AddProperty(name, false, PropertyInfo::Kind::Property);
    p.get = detail::InstanceGetter(std::move(getter), p.type);
    p.set = detail::InstanceSetter(std::move(setter));
    return *this;
  }

  // A data member, writable unless it is const.
  template <class M, class C>
  ClassBuilder& Field(std::string_view name, M C::*member) {
    AddField(name, member, !std::is_const_v<M>);
    return *this;
  }
  template <class M, class C>
  ClassBuilder& ReadOnlyField(std::string_view name, M C::*member) {
    AddField(name, member, false);
    return *this;
  }

  // A static variable, writable unless it is const.
  template <class M>
  ClassBuilder& StaticField(std::string_view name, M* variable) {
    AddStaticField(name, variable, !std::is_const_v<M>);
    return *this;
  }
  template <class M>
  ClassBuilder& StaticReadOnlyField(std::string_view name, M* variable) {
    AddStaticField(name, variable, false);
    return *this;
  }

  // A static property: a getter taking nothing, and a setter taking the value.
  template <class G>
  ClassBuilder& StaticProperty(std::string_view name, G getter) {
    PropertyInfo& p = AddProperty(name, true, PropertyInfo::Kind::Property);
    StaticGetter(p, std::move(getter));
    return *this;
  }
  template <class G, class S>
  ClassBuilder& StaticProperty(std::string_view name, G getter, S setter) {
    PropertyInfo& p = AddProperty(name, true, PropertyInfo::Kind::Property);
    StaticGetter(p, std::move(getter));
    using V = detail::Bare<typename detail::DropFirst<typename detail::FreeFn<S>::Args>::Head>;
    p.set = [setter = std::move(setter)](const Value&, const Value& value) mutable {
      setter(ValueConvert<V>::From(value));
    };
    return *this;
  }

  // An enumeration value, seen by the scripts as an integer on the class.
  template <class E>
    requires(std::is_integral_v<E> || std::is_enum_v<E>)
  ClassBuilder& Enum(std::string_view name, E value) {
    info_.enumValues.emplace_back(std::string(name), static_cast<std::int64_t>(value));
    return *this;
  }

  // A handler of a message sent to an object by method name; the same forms as Method.
  template <class F>
  ClassBuilder& Message(std::string_view name, F f) {
    Slot(info_.messageHandlers, name, false).overloads.push_back(detail::InstanceOverload<T>(std::move(f)));
    return *this;
  }

  ClassInfo Build() { return std::move(info_); }
  // Adds the class to ClassRegistry::Global(); false when its name was taken.
  bool Register() { return ClassRegistry::Global().Register(std::move(info_)); }

 private:
  static MethodInfo& Slot(std::vector<MethodInfo>& list, std::string_view name, bool isStatic) {
    for (MethodInfo& m : list) {
      if (m.name == name && m.isStatic == isStatic) return m;
    }
    MethodInfo& m = list.emplace_back();
    m.name = std::string(name);
    m.isStatic = isStatic;
    return m;
  }
  static Overload Variadic(HostFunction f) {
    Overload overload;
    overload.variadic = true;
    overload.invoke = std::move(f);
    return overload;
  }
  PropertyInfo& AddProperty(std::string_view name, bool isStatic, PropertyInfo::Kind kind) {
    PropertyInfo& p = info_.properties.emplace_back();
    p.name = std::string(name);
    p.isStatic = isStatic;
    p.kind = kind;
    return p;
  }
  template <class M, class C>
  void AddField(std::string_view name, M C::*member, bool writable) {
    using V = std::remove_const_t<M>;
    PropertyInfo& p = AddProperty(name, false, PropertyInfo::Kind::Field);
    p.type = ValueConvert<V>::Spec();
    p.get = [member](const Value& self) -> Value { return ValueConvert<V>::To((*detail::Receiver<C>(self)).*member); };
    if constexpr (!std::is_const_v<M>) {
      if (writable) {
        p.set = [member](const Value& self, const Value& value) {
          (*detail::Receiver<C>(self)).*member = ValueConvert<V>::From(value);
        };
      }
    }
  }
  template <class M>
  void AddStaticField(std::string_view name, M* variable, bool writable) {
    using V = std::remove_const_t<M>;
    PropertyInfo& p = AddProperty(name, true, PropertyInfo::Kind::Field);
    p.type = ValueConvert<V>::Spec();
    p.get = [variable](const Value&) -> Value { return ValueConvert<V>::To(*variable); };
    if constexpr (!std::is_const_v<M>) {
      if (writable) p.set = [variable](const Value&, const Value& value) { *variable = ValueConvert<V>::From(value); };
    }
  }
  template <class G>
  static void StaticGetter(PropertyInfo& p, G getter) {
    using R = detail::Bare<typename detail::FreeFn<G>::Result>;
    p.type = ValueConvert<R>::Spec();
    p.get = [getter = std::move(getter)](const Value&) mutable -> Value { return ValueConvert<R>::To(getter()); };
  }

  ClassInfo info_;
};

}  // namespace platform
