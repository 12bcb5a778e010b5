#pragma once

#include <cstddef>
#include <utility>

#include "platform/runtime/Delegate.h"

namespace platform {

// The canvas toolkit's event of a control (a button's click, a slider's
// change): listeners run in the order added, each time the control fires.
// A listener that throws stops the call there; the exception passes to the
// caller, so the event system (or whoever fired it) reports it.
template <class... Args>
class UiEvent {
 public:
  using Listener = Delegate<void(Args...)>;

  void AddListener(Listener listener) { listeners_.Add(std::move(listener)); }
  // Removes the last listener equal to `listener`.
  bool RemoveListener(const Listener& listener) { return listeners_.Remove(listener); }
  void RemoveAllListeners() { listeners_.Clear(); }
  std::size_t listenerCount() const { return listeners_.Size(); }

  void Invoke(DelegateParam<Args>... args) const { listeners_(args...); }

 private:
  MulticastDelegate<void(Args...)> listeners_;
};

}  // namespace platform
