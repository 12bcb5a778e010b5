#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

// A list row's click adapter: a pointer click fires onClick with its object.
class GUIOnClickEvent : public platform::GameBehaviour, public platform::IPointerClickHandler {
  PLATFORM_CLASS("GUIOnClickEvent")

 public:
  using VoidDelegate = platform::GameObjectDelegate;

  GUIOnClickEvent() = default;
  GUIOnClickEvent(const GUIOnClickEvent& other) : platform::GameBehaviour(other) {}

  VoidDelegate onClick;

  static std::shared_ptr<GUIOnClickEvent> Get(platform::GameObject* go);
  void OnPointerClick(platform::PointerEventData& eventData) override;
};
