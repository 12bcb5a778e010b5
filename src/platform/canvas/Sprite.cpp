/*
 * Builds a sprite from a texture, settling the rectangle first because the border is then fitted
 * to its final width and height.
 */
#include "platform/canvas/Sprite.h"

#include <algorithm>

#include "platform/media/Texture2D.h"

namespace platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Border border) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  if (rect.width <= 0 || rect.height <= 0) {
    rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  }
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  // Opposite edges never claim more than the whole rectangle between them.
  const auto fit = [](float& a, float& b, float span) {
    a = std::max(0.0f, a);
    b = std::max(0.0f, b);
    if (a + b > span) {
      // Both edges shrink by one factor and so keep their ratio: 30 and 10 in a span of 20 give
      // 0.5, hence 15 and 5.
      const float share = span / (a + b);
      a *= share;
      b *= share;
    }
  };
  fit(border.left, border.right, rect.width);
  fit(border.bottom, border.top, rect.height);
  sprite->border_ = border;
  return sprite;
}

}  // namespace platform
