#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

// The canvas event adapter the scripts hook (Util.AddClick works with it).
// The event system reaches only its click and submit; down, up, enter,
// exit and select fire their delegates only when a caller calls the
// operation, and nothing fires onUpdateSelect. Every delegate gets the
// adapter's own object (onSubmit: the event data); handlers added to a
// delegate run in the order added.
class EventListener : public platform::GameBehaviour,
                      public platform::IPointerClickHandler,
                      public platform::ISubmitHandler,
                      public platform::IClickDelegateSource {
  PLATFORM_CLASS("EventListener")

 public:
  using VoidDelegate = platform::GameObjectDelegate;
  using BaseEventDelegate = platform::MulticastDelegate<void(platform::BaseEventData*)>;

  EventListener() = default;
  // A copy (an instantiated template) starts with no handlers: they hold
  // functions bound to the original.
  EventListener(const EventListener& other) : platform::GameBehaviour(other) {}

  VoidDelegate onClick;
  VoidDelegate onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onUp;
  VoidDelegate onSelect;
  VoidDelegate onUpdateSelect;
  BaseEventDelegate onSubmit;

  // The adapter on `go`, added first when it has none. Throws
  // std::invalid_argument for a missing or destroyed object.
  static std::shared_ptr<EventListener> Get(platform::GameObject* go);

  void OnPointerClick(platform::PointerEventData& eventData) override;
  void OnSubmit(platform::BaseEventData& eventData) override;
  void OnPointerDown(platform::PointerEventData* eventData);
  void OnPointerEnter(platform::PointerEventData* eventData);
  void OnPointerExit(platform::PointerEventData* eventData);
  void OnPointerUp(platform::PointerEventData* eventData);
  void OnSelect(platform::BaseEventData* eventData);

  VoidDelegate& ClickDelegate() override { return onClick; }
};
