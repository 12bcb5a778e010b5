#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class Transform;

// A group of widgets drawn together: a depth among panels, an alpha that
// multiplies its widgets' and its child panels', and an optional clip
// rectangle in its own coordinates outside which nothing of it shows.
class UIPanel : public Behaviour {
  PLATFORM_CLASS("Atlas.UIPanel")

 public:
  enum class Clipping { None = 0, HardClip = 1, AlphaClip = 2, SoftClip = 3 };

  UIPanel() = default;
  UIPanel(const UIPanel&) = default;

  int depth = 0;
  float alpha = 1;
  Clipping clipping = Clipping::None;
  // Centre (x, y) and size (z = width, w = height) of the clip rectangle.
  float clipRange[4] = {0, 0, 300, 200};
  Vector2 clipSoftness{40, 40};

  // Its alpha times that of the panels above it.
  float finalAlpha() const;
  // The clip rectangle in the panel's coordinates; the screen's size around
  // the centre while it does not clip.
  Rect clipRect() const;
  // Whether a world point is inside the clip rectangle of this panel and of
  // every clipping panel above it.
  bool IsVisible(Vector3 worldPoint) const;

  // The nearest panel on `from` or above it; null when there is none.
  static UIPanel* Find(const Transform* from);
};

}  // namespace platform
