#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/runtime/Delegate.h"

namespace platform {

// The top of an atlas UI tree. It scales its object so that the screen is
// `activeHeight` root units high: the design height `manualHeight` when the
// size is fixed, the screen's own pixels (within a minimum and a maximum)
// when pixel-perfect. It also reports screen resizes to whoever listens.
class UIRoot : public GameBehaviour {
  PLATFORM_CLASS("Atlas.UIRoot")

 public:
  enum class Scaling { PixelPerfect = 0, FixedSize = 1, FixedSizeOnMobiles = 2 };
  using OnResize = Delegate<void()>;

  UIRoot() = default;
  UIRoot(const UIRoot&) = default;

  Scaling scalingStyle = Scaling::FixedSize;
  int manualHeight = 720;
  int minimumHeight = 320;
  int maximumHeight = 1536;

  // The screen's height in root units.
  int activeHeight() const;
  // Root units per screen pixel.
  float pixelSizeAdjustment() const;

  // Every root in the scene, in the order they were enabled.
  static std::vector<UIRoot*> list();

  // Calls `listener` after each change of the screen's size, until `owner`
  // is destroyed (or RemoveResizeListener). The size is looked at once a
  // frame while a root runs.
  static void AddResizeListener(const std::shared_ptr<Component>& owner, OnResize listener);
  static void RemoveResizeListener(const OnResize& listener);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ApplyScale();
};

}  // namespace platform
