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
#include <type_traits>
#include <utility>

#include "platform/runtime/Delegate.h"
#include "platform/runtime/OverloadRule.h"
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
    return Target(key, [callable](A... args) -> R {
      const Value values[] = {Value(), ValueConvert<detail::Bare<A>>::To(args)...};
      const Value result = callable->Invoke(std::span<const Value>(values).subspan(1));
      if constexpr (!std::is_void_v<R>) {
        return ValueConvert<detail::Bare<R>>::From(CoerceArgument(ValueConvert<detail::Bare<R>>::Spec(), result));
      }
    });
  }

  static Value To(const Target& target) {
    if (!target) return {};
    return Value(std::shared_ptr<Callable>(std::make_shared<detail::DelegateCallable<R, A...>>(target)));
  }
};

}  // namespace platform
