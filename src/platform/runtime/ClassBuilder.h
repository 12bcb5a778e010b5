#pragma once

// How a host class declares itself to the class registry, once, beside its
// definition. The class carries its full name (PLATFORM_CLASS or
// PLATFORM_CLASS_NAME); the builder reads it there. Component classes start
// from platform::ComponentClass<T>() (engine/ComponentClass.h) instead, so
// AddComponent by name can make them:
//
//   platform::ClassBuilder<Player>()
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
//       .Register(registry);
//
// Repeating a member name adds an overload; calls pick one by argument count,
// then by argument types (see ChooseOverload). Parameters and results convert
// through ValueConvert: flags, integers and enums, floats, texts, byte arrays,
// lists, dictionaries, Values, host objects (shared_ptr, pointer or
// reference) and callables. The script binding, the template reader and
// message dispatch all read the registry; members are type-erased callables
// over platform::Value, so none of them needs the C++ types. Beside the Value
// entry, each overload gets a typed entry (TypedCall.h) that a front-end
// calls with the arguments where they are, for the calls made every frame.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/runtime/ValueConvert.h"

namespace platform {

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

// ---- The typed entry ----------------------------------------------------------
//
// Each parameter is read into a slot of its own type: numbers, flags and
// texts straight from the front-end, every other type through a Value read
// as the Value entry reads it (so both entries convert alike). All arguments
// are read, and checked to fit, before anything is called.

template <class T>
struct ArgSlot {
  Value value;
  bool Read(CallArgs& args, std::size_t i) { return args.Read(i, ValueConvert<T>::Spec(), value); }
  decltype(auto) Get() { return ValueConvert<T>::From(value); }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ArgSlot<T> {
  std::int64_t value = 0;
  bool Read(CallArgs& args, std::size_t i) { return args.Integer(i, value); }
  T Get() const {
    if (!std::in_range<T>(value)) ThrowOutOfRange();
    return static_cast<T>(value);
  }
};

template <class T>
  requires std::is_enum_v<T>
struct ArgSlot<T> {
  std::int64_t value = 0;
  bool Read(CallArgs& args, std::size_t i) { return args.Integer(i, value); }
  T Get() const { return static_cast<T>(value); }
};

template <std::floating_point T>
struct ArgSlot<T> {
  double value = 0;
  bool Read(CallArgs& args, std::size_t i) { return args.Number(i, value); }
  T Get() const { return static_cast<T>(value); }
};

template <>
struct ArgSlot<bool> {
  bool value = false;
  bool Read(CallArgs& args, std::size_t i) { return args.Bool(i, value); }
  bool Get() const { return value; }
};

// A text argument is viewed where it is; anything else a text parameter
// takes (a number, bytes, nil) goes through a Value.
template <>
struct ArgSlot<std::string_view> {
  std::string_view text;
  Value value;
  bool viaValue = false;
  bool Read(CallArgs& args, std::size_t i) {
    if (args.Text(i, text)) return true;
    viaValue = true;
    return args.Read(i, ValueConvert<std::string_view>::Spec(), value);
  }
  std::string_view Get() const { return viaValue ? ValueConvert<std::string_view>::From(value) : text; }
};

template <>
struct ArgSlot<std::string> {
  std::string text;
  Value value;
  bool viaValue = false;
  bool Read(CallArgs& args, std::size_t i) {
    std::string_view view;
    if (args.Text(i, view)) {
      text.assign(view);
      return true;
    }
    viaValue = true;
    return args.Read(i, ValueConvert<std::string>::Spec(), value);
  }
  const std::string& Get() const { return viaValue ? ValueConvert<std::string>::From(value) : text; }
};

// Writes a result the way ValueConvert<R>::To and the front-end's push of
// that Value would: the common kinds directly, the rest through a Value.
template <class V>
void Emit(CallResult& out, V&& result) {
  using B = Bare<V>;
  if constexpr (std::is_same_v<B, bool>) {
    out.Bool(result);
  } else if constexpr (std::is_enum_v<B>) {
    out.Integer(static_cast<std::int64_t>(result));
  } else if constexpr (std::is_integral_v<B> && (std::is_signed_v<B> || sizeof(B) < sizeof(std::int64_t))) {
    out.Integer(static_cast<std::int64_t>(result));
  } else if constexpr (std::is_floating_point_v<B>) {
    out.Number(static_cast<double>(result));
  } else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>) {
    out.Text(result);
  } else {
    out.Put(ValueConvert<B>::To(std::forward<V>(result)));
  }
}

// A callable's result held across the end of the guarded call.
template <class R>
struct Held {
  std::optional<R> value;
  template <class Call>
  void Take(Call& call) {
    value.emplace(call());
  }
  R&& Give() { return std::move(*value); }
};
template <class R>
  requires std::is_reference_v<R>
struct Held<R> {
  std::remove_reference_t<R>* value = nullptr;
  template <class Call>
  void Take(Call& call) {
    value = &call();
  }
  R Give() { return static_cast<R>(*value); }
};

// Called inside a catch block. A caller that names no member (a message
// sent by method name, which reports the method itself) gets the error as
// it was thrown.
[[noreturn]] inline void RethrowFrom(std::string_view name, const std::exception& error) {
  if (name.empty()) throw;
  throw ScriptError(std::string(name) + ": " + error.what());
}

// Reads every argument into its slot, then calls `call` with the slots and
// writes its result. What the callable throws comes back prefixed with the
// member's name; what reading an argument (unless kGuardReads, as a
// property's setter has it) or writing the result throws comes back as it is.
template <class R, bool kGuardReads = false, class... A, class Call, std::size_t... I>
bool TypedCallWith(std::string_view name, CallArgs& args, CallResult& result, TypeList<A...>,
                   std::index_sequence<I...>, Call&& call) {
  std::tuple<ArgSlot<Bare<A>>...> slots;
  if constexpr (kGuardReads) {
    try {
      if (!(std::get<I>(slots).Read(args, I) && ...)) return false;
    } catch (const std::exception& error) {
      RethrowFrom(name, error);
    }
  } else {
    if (!(std::get<I>(slots).Read(args, I) && ...)) return false;
  }
  auto invoke = [&]() -> decltype(auto) { return call(std::get<I>(slots).Get()...); };
  if constexpr (std::is_void_v<R>) {
    try {
      invoke();
    } catch (const std::exception& error) {
      RethrowFrom(name, error);
    }
  } else {
    Held<R> held;
    try {
      held.Take(invoke);
    } catch (const std::exception& error) {
      RethrowFrom(name, error);
    }
    Emit(result, held.Give());
  }
  return true;
}

// The receiver of an instance member as its class: an exact type is known
// without a search.
template <class C>
C* TypedReceiver(const std::shared_ptr<HostObject>& self) {
  HostObject* object = self.get();
  if constexpr (requires { static_cast<C*>(object); }) {
    if (object && typeid(*object) == typeid(C)) return static_cast<C*>(object);
  }
  if (auto* typed = dynamic_cast<C*>(object)) return typed;
  if (object && !object->IsAlive()) throw ScriptError("the object is destroyed");
  throw ScriptError("the receiver is not an object of this class (call it with ':')");
}

template <class Self, class C>
decltype(auto) PassTypedReceiver(const std::shared_ptr<HostObject>& owner, C* self) {
  if constexpr (std::is_pointer_v<Self>) {
    return self;
  } else if constexpr (requires { typename Self::element_type; }) {
    return Self(std::shared_ptr<C>(owner, self));
  } else {
    return (*self);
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
  overload.typed = [f](std::string_view name, const std::shared_ptr<HostObject>*, CallArgs& args,
                       CallResult& result) mutable -> bool {
    return TypedCallWith<R>(name, args, result, Args{}, std::make_index_sequence<Args::size>{},
                            [&f](auto&&... a) -> decltype(auto) { return f(std::forward<decltype(a)>(a)...); });
  };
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
    overload.typed = [f](std::string_view name, const std::shared_ptr<HostObject>* self, CallArgs& args,
                         CallResult& result) -> bool {
      return TypedCallWith<R>(name, args, result, Args{}, std::make_index_sequence<Args::size>{},
                              [self, f](auto&&... a) -> decltype(auto) {
                                return (TypedReceiver<C>(*self)->*f)(std::forward<decltype(a)>(a)...);
                              });
    };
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
    overload.typed = [f](std::string_view name, const std::shared_ptr<HostObject>* self, CallArgs& args,
                         CallResult& result) mutable -> bool {
      return TypedCallWith<R>(name, args, result, Args{}, std::make_index_sequence<Args::size>{},
                              [self, &f](auto&&... a) -> decltype(auto) {
                                C* receiver = TypedReceiver<C>(*self);
                                return f(PassTypedReceiver<Self>(*self, receiver), std::forward<decltype(a)>(a)...);
                              });
    };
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

// The typed entries of accessors: a getter is a call without arguments
// giving the value, a setter a call with the value giving nothing.
template <class R, class Call>
TypedInvoke TypedAccessor(Call call) {
  return [call](std::string_view name, const std::shared_ptr<HostObject>* self, CallArgs& args,
                CallResult& result) mutable -> bool {
    return TypedCallWith<R>(name, args, result, TypeList<>{}, std::index_sequence<>{},
                            [&call, self]() -> decltype(auto) { return call(self); });
  };
}
template <class V, class Call>
TypedInvoke TypedMutator(Call call) {
  return [call](std::string_view name, const std::shared_ptr<HostObject>* self, CallArgs& args,
                CallResult& result) mutable -> bool {
    return TypedCallWith<void, true>(name, args, result, TypeList<V>{}, std::index_sequence<0>{},
                                     [&call, self](auto&& value) { call(self, std::forward<decltype(value)>(value)); });
  };
}

template <class G>
TypedInvoke TypedInstanceGetter(G g) {
  if constexpr (std::is_member_function_pointer_v<G>) {
    using Traits = MemberFn<G>;
    using C = typename Traits::Class;
    return TypedAccessor<typename Traits::Result>(
        [g](const std::shared_ptr<HostObject>* self) -> decltype(auto) { return (TypedReceiver<C>(*self)->*g)(); });
  } else {
    using Traits = FreeFn<G>;
    using Self = Bare<typename DropFirst<typename Traits::Args>::Head>;
    using C = typename ReceiverOf<Self>::Class;
    return TypedAccessor<typename Traits::Result>([g](const std::shared_ptr<HostObject>* self) mutable -> decltype(auto) {
      return g(PassTypedReceiver<Self>(*self, TypedReceiver<C>(*self)));
    });
  }
}

template <class S>
TypedInvoke TypedInstanceSetter(S s) {
  if constexpr (std::is_member_function_pointer_v<S>) {
    using Traits = MemberFn<S>;
    using C = typename Traits::Class;
    using V = Bare<typename DropFirst<typename Traits::Args>::Head>;
    return TypedMutator<V>([s](const std::shared_ptr<HostObject>* self, auto&& value) {
      (TypedReceiver<C>(*self)->*s)(std::forward<decltype(value)>(value));
    });
  } else {
    using Args = typename FreeFn<S>::Args;
    using Self = Bare<typename DropFirst<Args>::Head>;
    using C = typename ReceiverOf<Self>::Class;
    using V = Bare<typename DropFirst<typename DropFirst<Args>::Type>::Head>;
    return TypedMutator<V>([s](const std::shared_ptr<HostObject>* self, auto&& value) mutable {
      s(PassTypedReceiver<Self>(*self, TypedReceiver<C>(*self)), std::forward<decltype(value)>(value));
    });
  }
}

}  // namespace detail

// Declares one host class. Member names may repeat: each declaration under a
// name adds an overload. Build() gives the ClassInfo; Register() adds it to
// a registry. Either one ends the builder's use.
template <class T>
class ClassBuilder {
 public:
  ClassBuilder() { info_.fullName = std::string(T::kClassName); }
  // For what cannot carry a name of its own: an enumeration nested in a
  // class, named where its class declares it ("GameTypeScript.GameType").
  explicit ClassBuilder(std::string fullName) { info_.fullName = std::move(fullName); }

  // The engine's description of a component class, for AddComponent by name.
  ClassBuilder& Component(const ComponentType& type) {
    info_.component = &type;
    return *this;
  }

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
  // The scripts' way into a static method (see ScriptEntry), beside its overloads.
  ClassBuilder& StaticScriptEntry(std::string_view name, ScriptEntry entry) {
    Slot(info_.methods, name, true).scriptEntry = entry;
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
    p.typedGet = detail::TypedInstanceGetter(getter);
    p.get = detail::InstanceGetter(std::move(getter), p.type);
    return *this;
  }
  template <class G, class S>
  ClassBuilder& Property(std::string_view name, G getter, S setter) {
    PropertyInfo& p = AddProperty(name, false, PropertyInfo::Kind::Property);
    p.typedGet = detail::TypedInstanceGetter(getter);
    p.get = detail::InstanceGetter(std::move(getter), p.type);
    p.typedSet = detail::TypedInstanceSetter(setter);
    p.set = detail::InstanceSetter(std::move(setter));
    return *this;
  }

  // A data member, writable unless it is const.
  template <class M, class C>
  ClassBuilder& Field(std::string_view name, M C::*member) {
    AddField(name, member, !std::is_const_v<M>);
    return *this;
  }
  // A data member whose writes the class must see (it keeps something in
  // step with it): read and written through accessors, still a field to
  // everyone who looks members up by kind.
  template <class G, class S>
  ClassBuilder& Field(std::string_view name, G getter, S setter) {
    Property(name, std::move(getter), std::move(setter));
    info_.properties.back().kind = PropertyInfo::Kind::Field;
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
    p.typedSet = detail::TypedMutator<V>([setter](const std::shared_ptr<HostObject>*, auto&& value) mutable {
      setter(std::forward<decltype(value)>(value));
    });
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

  // Messages of any name answered by the instance's own lookup: f(T& self,
  // method name, arguments) is true when the instance had a receiver.
  template <class F>
  ClassBuilder& MessageFallback(F f) {
    info_.messageFallback = [f = std::move(f)](const Value& self, std::string_view method,
                                               std::span<const Value> args) mutable {
      return f(*detail::Receiver<T>(self), method, args);
    };
    return *this;
  }

  ClassInfo Build() { return std::move(info_); }
  // Adds the class to the registry; false when its name was taken.
  bool Register(ClassRegistry& registry) { return registry.Register(std::move(info_)); }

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
    p.typedGet = detail::TypedAccessor<M&>(
        [member](const std::shared_ptr<HostObject>* self) -> M& { return detail::TypedReceiver<C>(*self)->*member; });
    p.get = [member](const Value& self) -> Value { return ValueConvert<V>::To((*detail::Receiver<C>(self)).*member); };
    if constexpr (!std::is_const_v<M>) {
      if (writable) {
        p.typedSet = detail::TypedMutator<V>([member](const std::shared_ptr<HostObject>* self, auto&& value) {
          detail::TypedReceiver<C>(*self)->*member = std::forward<decltype(value)>(value);
        });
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
    p.typedGet = detail::TypedAccessor<M&>([variable](const std::shared_ptr<HostObject>*) -> M& { return *variable; });
    p.get = [variable](const Value&) -> Value { return ValueConvert<V>::To(*variable); };
    if constexpr (!std::is_const_v<M>) {
      if (writable) {
        p.typedSet = detail::TypedMutator<V>([variable](const std::shared_ptr<HostObject>*, auto&& value) {
          *variable = std::forward<decltype(value)>(value);
        });
        p.set = [variable](const Value&, const Value& value) { *variable = ValueConvert<V>::From(value); };
      }
    }
  }
  template <class G>
  static void StaticGetter(PropertyInfo& p, G getter) {
    using R = detail::Bare<typename detail::FreeFn<G>::Result>;
    p.type = ValueConvert<R>::Spec();
    p.typedGet = detail::TypedAccessor<typename detail::FreeFn<G>::Result>(
        [getter](const std::shared_ptr<HostObject>*) mutable -> decltype(auto) { return getter(); });
    p.get = [getter = std::move(getter)](const Value&) mutable -> Value { return ValueConvert<R>::To(getter()); };
  }

  ClassInfo info_;
};

}  // namespace platform
