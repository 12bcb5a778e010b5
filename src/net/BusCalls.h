#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/Callback.h"
#include "core/Messenger.h"
#include "platform/engine/Log.h"

// The sessions' two ways of using the bus from the frame loop, where nothing
// may throw: a broadcast whose failure is logged, and a removal that may find
// its listener gone already (the bus is emptied at quit and on cleanup).
namespace net_bus {

template <class... Args>
void BroadcastSafely(std::string_view event, const Args&... args) {
  try {
    Messenger::Broadcast(event, args...);
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(error.what()) + "\n  in a broadcast of " + std::string(event));
  }
}

template <class... Ts>
void RemoveListenerQuietly(std::string_view event, const Callback<Ts...>& handler) {
  try {
    Messenger::RemoveListener(event, handler);
  } catch (const std::exception&) {
  }
}

}  // namespace net_bus
