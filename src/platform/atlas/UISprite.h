#pragma once

#include <memory>
#include <string>

#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UIWidget.h"

namespace platform {

// A widget that shows one sprite of an atlas, by the sprite's name: simple
// sprites stretch it over the widget; sliced ones keep its border (the
// atlas's outer rectangle around its inner one) at its pixel size, a pixel
// a unit, and stretch the edges and centre between (the centre left out
// without fillCenter); tiled ones repeat it at its pixel size from the
// widget's bottom-left corner.
class UISprite : public UIWidget {
  PLATFORM_CLASS("Atlas.UISprite")

 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2 };

  UISprite() = default;
  UISprite(const UISprite&) = default;

  Type type = Type::Simple;
  bool fillCenter = true;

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
  UISlicedSprite() { type = Type::Sliced; }
  UISlicedSprite(const UISlicedSprite&) = default;
};

}  // namespace platform
