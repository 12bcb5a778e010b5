#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class UIPanel;
class Texture2D;

// The base of everything the atlas toolkit draws: a colour (its alpha
// included), a depth that orders widgets within their panel (higher on top)
// and a size in root units around the object's position.
class UIWidget : public Behaviour {
  PLATFORM_CLASS("Atlas.UIWidget")

 public:
  Color color{1, 1, 1, 1};
  int depth = 0;
  int width = 100;
  int height = 100;

  float alpha() const { return color.a; }
  void set_alpha(float value) { color.a = value; }

  // The nearest panel on this object or above it; null when there is none.
  UIPanel* panel() const;
  // The alpha as drawn: its own times its panels'.
  float finalAlpha() const;
  // The texture it draws from; null when it draws none.
  virtual const Texture2D* mainTexture() const { return nullptr; }

 protected:
  UIWidget() = default;
  UIWidget(const UIWidget&) = default;
};

}  // namespace platform
