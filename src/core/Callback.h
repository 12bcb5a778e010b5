#pragma once

#include <array>
#include <string_view>

#include "platform/runtime/Delegate.h"

// The listener family of the event bus, the script timers and the bundle
// loader: a callable taking zero to four arguments and returning nothing.
// Two callbacks are equal when they have the same receiver and function;
// copies of one callback are also the same object (see platform::Delegate).
template <class... Ts>
using Callback = platform::Delegate<void(Ts...)>;

// The type name a callback is known by in the bus's messages: "Callback" for
// the no-argument form, "Callback`1" .. "Callback`4" for the others (the
// grave accent and the number of type arguments).
template <class... Ts>
constexpr std::string_view CallbackTypeName() {
  static_assert(sizeof...(Ts) <= 4, "callbacks take at most four arguments");
  constexpr std::array<std::string_view, 5> names{"Callback", "Callback`1", "Callback`2", "Callback`3",
                                                  "Callback`4"};
  return names[sizeof...(Ts)];
}
