#pragma once

#include <array>

#include "platform/engine/Blitter.h"
#include "platform/engine/Math.h"

namespace platform {

// Widths of a picture's edges, in its pixels, that keep their size when it
// is drawn sliced: the corners stay as they are, the edges stretch along
// their length and the centre both ways.
struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool none() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  friend bool operator==(SliceBorder, SliceBorder) = default;
};

// The cells of a sliced drawing of `whole` (its area, clip, texels, part
// and tint), left to right and bottom to top, the centre left out without
// `fillCenter`. `scale` is screen pixels per picture pixel; when the area is
// narrower or lower than its two borders together, they shrink in proportion.
struct NineSlice {
  std::array<Blit, 9> cells;
  int count = 0;

  NineSlice(const Blit& whole, SliceBorder border, Vector2 scale, bool fillCenter);
  const Blit* begin() const { return cells.data(); }
  const Blit* end() const { return cells.data() + count; }
};

}  // namespace platform
