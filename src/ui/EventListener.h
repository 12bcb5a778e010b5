#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

// The canvas event adapter the scripts hook: each pointer or selection event
// on its object calls the matching delegate with the object. Handlers added
// to a delegate run in the order added.
class EventListener : public platform::GameBehaviour,
                      public platform::IPointerClickHandler,
                      public platform::IPointerDownHandler,
                      public platform::IPointerEnterHandler,
                      public platform::IPointerExitHandler,
                      public platform::IPointerUpHandler,
                      public platform::ISelectHandler,
                      public platform::IUpdateSelectedHandler,
                      public platform::IClickDelegateSource {
  PLATFORM_CLASS("EventListener")

 public:
  using VoidDelegate = platform::GameObjectDelegate;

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

  // The adapter on `go`, added first when it has none. Throws
  // std::invalid_argument for a missing or destroyed object.
  static std::shared_ptr<EventListener> Get(platform::GameObject* go);

  void OnPointerClick(platform::PointerEventData& eventData) override;
  void OnPointerDown(platform::PointerEventData& eventData) override;
  void OnPointerEnter(platform::PointerEventData& eventData) override;
  void OnPointerExit(platform::PointerEventData& eventData) override;
  void OnPointerUp(platform::PointerEventData& eventData) override;
  void OnSelect(platform::BaseEventData& eventData) override;
  void OnUpdateSelected(platform::BaseEventData& eventData) override;

  VoidDelegate& ClickDelegate() override { return onClick; }
};
