#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

// A press adapter: pointer down and up fire onDown and onUp with its object.
class GUIOnDownOrUpEvent : public platform::GameBehaviour,
                           public platform::IPointerDownHandler,
                           public platform::IPointerUpHandler {
  PLATFORM_CLASS("GUIOnDownOrUpEvent")

 public:
  using VoidDelegate = platform::GameObjectDelegate;

  GUIOnDownOrUpEvent() = default;
  GUIOnDownOrUpEvent(const GUIOnDownOrUpEvent& other) : platform::GameBehaviour(other) {}

  VoidDelegate onDown;
  VoidDelegate onUp;

  static std::shared_ptr<GUIOnDownOrUpEvent> Get(platform::GameObject* go);
  void OnPointerDown(platform::PointerEventData& eventData) override;
  void OnPointerUp(platform::PointerEventData& eventData) override;
};
