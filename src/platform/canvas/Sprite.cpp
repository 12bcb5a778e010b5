#include "platform/canvas/Sprite.h"

#include "platform/media/Texture2D.h"

namespace platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  if (rect.width <= 0 || rect.height <= 0) {
    rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  }
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  return sprite;
}

}  // namespace platform
