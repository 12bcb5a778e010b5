/*
 * Scans the list in order; the pointer returned lasts only while spriteList is unchanged.
 */
#include "platform/atlas/UIAtlas.h"

namespace platform {

const UIAtlas::Sprite* UIAtlas::GetSprite(std::string_view spriteName) const {
  for (const Sprite& sprite : spriteList) {
    if (sprite.name == spriteName) return &sprite;
  }
  return nullptr;
}

}  // namespace platform
