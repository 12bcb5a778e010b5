#pragma once

#include <memory>

#include "platform/canvas/Graphic.h"

namespace platform {

class Sprite;

// A sprite drawn over the rectangle in the graphic's colour (a plain
// rectangle of that colour without a sprite). Simple images stretch the
// sprite over it; sliced ones keep the sprite's border at its pixel size
// (one unit a pixel, as SetNativeSize sizes) and stretch the edges and the
// centre between (the centre left out without fillCenter; a sprite without
// a border draws as a simple one); tiled ones repeat the sprite at its pixel
// size from the bottom-left corner, cutting the last row and column short.
// Filled images draw only the share fillAmount of it, along fillMethod from
// fillOrigin; preserveAspect keeps the sprite's proportions, centred in the
// rectangle (simple and filled images).
class Image : public Graphic {
  PLATFORM_CLASS("Engine.UI.Image")

 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Image() = default;
  Image(const Image& other) = default;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // 0 (left or bottom; for radial fills the start angle's side) or 1 (right or top).
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool fillCenter = true;
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);

  // The sprite's size in pixels (0 without one).
  float preferredWidth() const;
  float preferredHeight() const;
  // Sizes the rectangle to the sprite, its anchors drawn to anchorMin.
  void SetNativeSize();

  // Whether the fill covers a point given as fractions (0..1) of the drawn area.
  bool FillCovers(Vector2 fraction) const;

  void Paint(CanvasPainter& painter) const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1;
};

}  // namespace platform
