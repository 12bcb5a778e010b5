#pragma once

// Host callback types as parameters and results of registered members: with
// this header included where a class declares itself, a member taking a
// platform::Delegate<R(A...)> (every Callback<Ts...> of the event bus among
// them) accepts a script function, a host callable or nil. It needs no script
// header: a script function reaches it as a Callable.
//
// The delegate made from a script function is keyed by that function, so the
// same function always gives an equal delegate and a listener a script added
// is found again when it removes it. Calling it calls the function in
// protected mode on the main thread; an error is logged with its traceback
// and the call returns the result type's default (false, 0, an empty text,
// none), as does a function that returns nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/runtime/Delegate.h"
#include "platform/runtime/OverloadRule.h"
#include "platform/runtime/TypedCall.h"
#include "platform/runtime/ValueConvert.h"

namespace platform {

namespace detail {

// A host delegate handed to the scripts, callable from them.
template <class R, class... A>
class DelegateCallable final : public Callable {
 public:
  explicit DelegateCallable(Delegate<R(A...)> target) : target_(std::move(target)) {}
  std::string_view ClassName() const override { return "platform.Delegate"; }
  Value Invoke(std::span<const Value> args) override {
    if (args.size() != sizeof...(A)) throw ScriptError("wrong number of arguments");
    // The binding's rule for every argument (nil for a text is refused, not emptied).
    static const ParamSpec specs[] = {ValueConvert<Bare<A>>::Spec()..., ParamSpec{}};
    for (std::size_t i = 0; i < sizeof...(A); ++i) {
      const ArgShape shape = ShapeOf(args[i]);
      if (MatchScore(specs[i], shape) < 0) {
        throw ScriptError("bad argument #" + std::to_string(i + 1) + " to the host function (" +
                          std::string(ParamKindName(specs[i].kind)) + " expected, got " +
                          std::string(ArgKindName(shape.kind)) + ")");
      }
    }
    return Call(args, std::index_sequence_for<A...>{});
  }
  const Delegate<R(A...)>& target() const { return target_; }

 private:
  template <std::size_t... I>
  Value Call(std::span<const Value> args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      target_(ValueConvert<Bare<A>>::From(CoerceArgument(ValueConvert<Bare<A>>::Spec(), args[I]))...);
      return {};
    } else {
      return ValueConvert<Bare<R>>::To(
          target_(ValueConvert<Bare<A>>::From(CoerceArgument(ValueConvert<Bare<A>>::Spec(), args[I]))...));
    }
  }
  Delegate<R(A...)> target_;
};

// One argument written into a callee's sink: numbers, flags, texts and host
// objects it already holds as themselves, anything else as its Value.
template <class T>
void WriteArgument(ArgumentSink& sink, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    sink.Bool(value);
  } else if constexpr (std::is_integral_v<T> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))) {
    sink.Integer(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    sink.Number(static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    sink.Text(value);
  } else if constexpr (std::is_pointer_v<T> && HostObjectType<std::remove_pointer_t<T>> &&
                       !std::is_base_of_v<Callable, std::remove_pointer_t<T>>) {
    if (value == nullptr || !sink.Known(*value)) sink.Put(ValueConvert<T>::To(value));
  } else {
    sink.Put(ValueConvert<T>::To(value));
  }
}

// A delegate's arguments, where they are, for the call into its callable.
template <class... A>
class HeldArguments final : public ArgumentSource {
 public:
  explicit HeldArguments(const A&... args) : args_(args...) {}
  std::size_t Count() const override { return sizeof...(A); }
  void Write(ArgumentSink& sink) const override {
    std::apply([&sink](const A&... args) { (WriteArgument(sink, args), ...); }, args_);
  }
  void ToValues(Value* out) const override {
    ToValuesAt(out, std::index_sequence_for<A...>{});
  }

 private:
  template <std::size_t... I>
  void ToValuesAt(Value* out, std::index_sequence<I...>) const {
    ((out[I] = ValueConvert<A>::To(std::get<I>(args_))), ...);
  }
  std::tuple<const A&...> args_;
};

}  // namespace detail

template <class R, class... A>
struct ValueConvert<Delegate<R(A...)>> {
  using Target = Delegate<R(A...)>;

  static constexpr ParamSpec Spec() { return {ParamKind::Callable}; }

  static Target From(const Value& v) {
    std::shared_ptr<Callable> callable = v.AsCallable();
    if (!callable) return nullptr;
    if (auto* wrapped = dynamic_cast<detail::DelegateCallable<R, A...>*>(callable.get())) return wrapped->target();
    const auto [receiver, tag] = callable->DelegateIdentity();
    const DelegateKey key = DelegateKey::Tagged(receiver, tag);
    // The most derived object is the delegate's subject, so a script
    // function's delegate leads back to that function (LuaFunction::Of).
    const void* subject = dynamic_cast<const void*>(callable.get());
    return Target(
        key,
        [callable](A... args) -> R {
          if constexpr (std::is_void_v<R>) {
            // Nobody reads the result: the arguments go as they are.
            callable->Fire(detail::HeldArguments<detail::Bare<A>...>(args...));
          } else {
            const Value values[] = {Value(), ValueConvert<detail::Bare<A>>::To(args)...};
            const Value result = callable->Invoke(std::span<const Value>(values).subspan(1));
            return ValueConvert<detail::Bare<R>>::From(CoerceArgument(ValueConvert<detail::Bare<R>>::Spec(), result));
          }
        },
        subject);
  }

  static Value To(const Target& target) {
    if (!target) return {};
    return Value(std::shared_ptr<Callable>(std::make_shared<detail::DelegateCallable<R, A...>>(target)));
  }
};

}  // namespace platform
