/*
 * Defines the component that stands between the event interfaces and whoever wants to hear of an
 * event. A caller obtains the listener of an object through `Get` and puts callbacks into the
 * public delegate fields; the overridden handlers then fire them. The callbacks belong to one
 * component instance, so listeners on two objects stay independent. No begin-drag interface is
 * among the bases, so the start of a drag is not reported as an event of its own.
 */
#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/Value.h"

// The adapter of press animations, badges and emote buttons: thirteen
// events of the event system, each firing its delegate with the adapter's
// object; a drag and its end also fire a second delegate with the pointer
// data. `parameter` is the scripts' own slot; the adapter never reads it.
class UUIEventListener : public platform::GameBehaviour,
                         public platform::IPointerClickHandler,
                         public platform::IPointerDownHandler,
                         public platform::IPointerEnterHandler,
                         public platform::IPointerExitHandler,
                         public platform::IPointerUpHandler,
                         public platform::ISelectHandler,
                         public platform::IUpdateSelectedHandler,
                         public platform::IDeselectHandler,
                         public platform::IDragHandler,
                         public platform::IEndDragHandler,
                         public platform::IDropHandler,
                         public platform::IScrollHandler,
                         public platform::IMoveHandler {
  PLATFORM_CLASS("UUIEventListener")

 public:
  using VoidDelegate = platform::GameObjectDelegate;
  using VoidEventDelegate = platform::MulticastDelegate<void(platform::GameObject*, platform::PointerEventData*)>;

  UUIEventListener() = default;
  // Only the base part is copied. The delegates of the new component start empty and `parameter`
  // has its default value, so callbacks set on the source do not fire from the copy.
  UUIEventListener(const UUIEventListener& other) : platform::GameBehaviour(other) {}

  VoidDelegate onClick;
  VoidDelegate onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onUp;
  VoidDelegate onSelect;
  // Fired by `OnUpdateSelected`. The field name has no final "d", and it is registered with this
  // spelling.
  VoidDelegate onUpdateSelect;
  VoidDelegate onDeSelect;
  VoidDelegate onDrag;
  // Fired by `OnEndDrag`, before `onDragEndEvent`.
  VoidDelegate onDragEnd;
  VoidDelegate onDrop;
  VoidDelegate onScroll;
  VoidDelegate onMove;
  // Receives the address of the event data that the handler was given, for listeners that need
  // more than the object.
  VoidEventDelegate onDragEvent;
  VoidEventDelegate onDragEndEvent;
  platform::Value parameter;

  static std::shared_ptr<UUIEventListener> Get(platform::GameObject* go);

  void OnPointerClick(platform::PointerEventData& eventData) override;
  void OnPointerDown(platform::PointerEventData& eventData) override;
  void OnPointerEnter(platform::PointerEventData& eventData) override;
  void OnPointerExit(platform::PointerEventData& eventData) override;
  void OnPointerUp(platform::PointerEventData& eventData) override;
  void OnSelect(platform::BaseEventData& eventData) override;
  void OnUpdateSelected(platform::BaseEventData& eventData) override;
  void OnDeselect(platform::BaseEventData& eventData) override;
  void OnDrag(platform::PointerEventData& eventData) override;
  void OnEndDrag(platform::PointerEventData& eventData) override;
  void OnDrop(platform::PointerEventData& eventData) override;
  void OnScroll(platform::PointerEventData& eventData) override;
  void OnMove(platform::AxisEventData& eventData) override;
};
