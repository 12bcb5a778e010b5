/*
 * Resolves the sprite by name at each call, so atlas and name may be set in either order.
 */
#include "platform/atlas/UISprite.h"

#include "platform/media/Texture2D.h"

namespace platform {

const UIAtlas::Sprite* UISprite::GetAtlasSprite() const {
  return atlas_ ? atlas_->GetSprite(spriteName_) : nullptr;
}

const Texture2D* UISprite::mainTexture() const { return atlas_ ? atlas_->texture.get() : nullptr; }

void UISprite::MakePixelPerfect() {
  if (const UIAtlas::Sprite* sprite = GetAtlasSprite()) {
    // The cast drops fractions; an unknown sprite leaves the size alone.
    width = static_cast<int>(sprite->outer.width);
    height = static_cast<int>(sprite->outer.height);
  }
}

}  // namespace platform
