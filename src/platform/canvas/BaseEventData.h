#pragma once

#include <memory>
#include <string_view>

#include "platform/runtime/HostObject.h"

namespace platform {

class GameObject;

// What every UI event carries: the object selected when it was sent. The
// object pointers are valid for the call that receives the event. The event
// system makes its event data shared, so a script handler can be handed it.
struct BaseEventData : HostObject, std::enable_shared_from_this<BaseEventData> {
  static constexpr std::string_view kClassName = "Engine.EventSystems.BaseEventData";
  std::string_view ClassName() const override { return kClassName; }
  GameObject* selectedObject = nullptr;
  // Set by a handler that consumed the event.
  bool used = false;
  void Use() { used = true; }
};

}  // namespace platform
