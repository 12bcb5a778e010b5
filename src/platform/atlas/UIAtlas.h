#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

namespace platform {

class Texture2D;

// Many small pictures packed into one texture, each known by name with its
// rectangle in the texture's pixels (and the inner rectangle a sliced
// sprite keeps unstretched).
class UIAtlas final : public HostObject {
  PLATFORM_CLASS("Atlas.UIAtlas")

 public:
  struct Sprite {
    std::string name;
    Rect outer;
    Rect inner;
  };

  std::string name;
  std::shared_ptr<Texture2D> texture;
  std::vector<Sprite> spriteList;

  // The first sprite with this name; null when there is none.
  const Sprite* GetSprite(std::string_view spriteName) const;
};

}  // namespace platform
