#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

// A click component of the atlas toolkit: its object's "OnClick" removes the
// configured panel 0.1 s later, without animation.
class HidePanel : public platform::GameBehaviour {
  PLATFORM_CLASS("HidePanel")

 public:
  HidePanel() = default;
  HidePanel(const HidePanel& other) = default;

  std::shared_ptr<platform::GameObject> hidePanel;

  void OnClick();
};
