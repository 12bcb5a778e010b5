#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

namespace platform {

class Texture2D;

// A named part of a texture: the rectangle (pixels from the texture's
// bottom-left corner) that images draw.
class Sprite final : public HostObject, public std::enable_shared_from_this<Sprite> {
  PLATFORM_CLASS("Engine.Sprite")

 public:
  // The whole texture when `rect` is empty; null without a texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  std::string name_;
};

}  // namespace platform
