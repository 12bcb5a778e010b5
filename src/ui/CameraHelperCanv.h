#pragma once

#include "platform/engine/Component.h"

// Fits a template object to the screen's shape when it first runs, by kind:
// a panel scaled by r / 1.775, a camera moved in z by 1.775 / r, a rect
// sized as its parent's, or the table camera moved along its line between
// its 1.775 and 4:3 placements (r = screen width / height).
class CameraHelperCanv : public platform::GameBehaviour {
  PLATFORM_CLASS("CameraHelperCanv")

 public:
  enum class AdaptationType { Panel = 0, Camera = 1, PanelRect = 2, gameCamera = 3 };

  CameraHelperCanv() = default;
  CameraHelperCanv(const CameraHelperCanv&) = default;

  AdaptationType _currentType = AdaptationType::gameCamera;

  void Start() override;
};
