#pragma once

#include <memory>

#include "platform/canvas/Graphic.h"

namespace platform {

class Texture2D;

// A texture drawn over the rectangle in the graphic's colour; uvRect picks
// the part of the texture (fractions, from its bottom-left corner).
class RawImage : public Graphic {
  PLATFORM_CLASS("Engine.UI.RawImage")

 public:
  RawImage() = default;
  RawImage(const RawImage& other) = default;

  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0, 0, 1, 1};

  void Paint(CanvasPainter& painter) const override;
};

}  // namespace platform
