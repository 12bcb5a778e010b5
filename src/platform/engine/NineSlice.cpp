#include "platform/engine/NineSlice.h"

namespace platform {
namespace {

// Shrinks two opposite widths in proportion so they fit `span` together.
void Fit(float& a, float& b, float span) {
  if (a + b > span && a + b > 0) {
    const float share = span / (a + b);
    a *= share;
    b *= share;
  }
}

}  // namespace

NineSlice::NineSlice(const Blit& whole, SliceBorder border, Vector2 scale, bool fillCenter) {
  const Rect area = whole.area;
  const Rect part = whole.part;
  float left = border.left * scale.x, right = border.right * scale.x;
  float bottom = border.bottom * scale.y, top = border.top * scale.y;
  Fit(left, right, area.width);
  Fit(bottom, top, area.height);
  // Column and row edges on the screen (rows from the bottom) and in the
  // texture (rows from the top).
  const float xs[4] = {area.x, area.x + left, area.x + area.width - right, area.x + area.width};
  const float us[4] = {part.x, part.x + border.left, part.x + part.width - border.right, part.x + part.width};
  const float ys[4] = {area.y, area.y + bottom, area.y + area.height - top, area.y + area.height};
  const float vs[4] = {part.y + part.height, part.y + part.height - border.bottom, part.y + border.top, part.y};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !fillCenter) continue;
      Blit cell = whole;
      cell.area = {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      cell.part = {us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]};
      if (cell.area.width <= 0 || cell.area.height <= 0 || cell.part.width <= 0 || cell.part.height <= 0) continue;
      cells[static_cast<std::size_t>(count++)] = cell;
    }
  }
}

}  // namespace platform
