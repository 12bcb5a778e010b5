#pragma once

#include <string>

#include "platform/canvas/Graphic.h"

namespace platform {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// Words drawn in the rectangle in the built-in bitmap font, in the graphic's
// colour, placed by the alignment; sizes come from TextMetrics. Wrapped at
// the rectangle's width unless the horizontal overflow is set to overflow.
class Text : public Graphic {
  PLATFORM_CLASS("Engine.UI.Text")

 public:
  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

  Text() = default;
  Text(const Text& other) = default;

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

  // The size the text needs unwrapped (width) and at the rectangle's width (height).
  float preferredWidth() const;
  float preferredHeight() const;
  // The width lines wrap at: the rectangle's, or 0 (no wrapping).
  float wrapWidth() const;

  void Paint(CanvasPainter& painter) const override;
};

}  // namespace platform
