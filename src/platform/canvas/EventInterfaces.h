#pragma once

#include "platform/canvas/AxisEventData.h"
#include "platform/canvas/BaseEventData.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/runtime/Delegate.h"

namespace platform {

class GameObject;

// What components implement to receive events from the event system. A
// component may implement any number of them.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& eventData) = 0;
};

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};

class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};

class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& eventData) = 0;
};

class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};

class ICancelHandler {
 public:
  virtual ~ICancelHandler() = default;
  virtual void OnCancel(BaseEventData& eventData) = 0;
};

// A callback taking the object whose event fired; targets run in the order added.
using GameObjectDelegate = MulticastDelegate<void(GameObject*)>;

// An event adapter that hands out its click delegate. The screens' adapter
// lives above the layers that hook clicks on it; they find it on an object
// by class name and reach its click delegate through this.
class IClickDelegateSource {
 public:
  virtual ~IClickDelegateSource() = default;
  virtual GameObjectDelegate& ClickDelegate() = 0;
};

}  // namespace platform
