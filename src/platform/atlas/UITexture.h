#pragma once

#include <memory>

#include "platform/atlas/UIWidget.h"
#include "platform/engine/Math.h"

namespace platform {

// A widget that shows a whole texture (or the part `uvRect` names, in 0..1).
class UITexture : public UIWidget {
  PLATFORM_CLASS("Atlas.UITexture")

 public:
  UITexture() = default;
  UITexture(const UITexture&) = default;

  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0, 0, 1, 1};

  const Texture2D* mainTexture() const override { return texture.get(); }
  // Width and height become the texture's pixels (times the part shown).
  void MakePixelPerfect();
};

}  // namespace platform
