#pragma once

#include <memory>
#include <string>

#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UIWidget.h"

namespace platform {

// A widget that shows one sprite of an atlas, by the sprite's name.
class UISprite : public UIWidget {
  PLATFORM_CLASS("Atlas.UISprite")

 public:
  UISprite() = default;
  UISprite(const UISprite&) = default;

  const std::shared_ptr<UIAtlas>& atlas() const { return atlas_; }
  // A new atlas keeps the sprite name; without one nothing shows.
  void set_atlas(std::shared_ptr<UIAtlas> atlas) { atlas_ = std::move(atlas); }
  const std::string& spriteName() const { return spriteName_; }
  void set_spriteName(std::string name) { spriteName_ = std::move(name); }

  // The named sprite in the atlas; null when either is missing.
  const UIAtlas::Sprite* GetAtlasSprite() const;
  const Texture2D* mainTexture() const override;
  // Width and height become the sprite's own.
  void MakePixelPerfect();

 private:
  std::shared_ptr<UIAtlas> atlas_;
  std::string spriteName_;
};

// A sprite stretched around its atlas rectangle's unstretched inner part.
class UISlicedSprite : public UISprite {
  PLATFORM_CLASS("Atlas.UISlicedSprite")

 public:
  UISlicedSprite() = default;
  UISlicedSprite(const UISlicedSprite&) = default;
};

}  // namespace platform
