#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/NineSlice.h"
#include "platform/runtime/HostObject.h"

namespace platform {

class Texture2D;

// A named part of a texture: the rectangle (pixels from the texture's
// bottom-left corner) that images draw, and the border a sliced image keeps
// unstretched.
class Sprite final : public HostObject, public std::enable_shared_from_this<Sprite> {
  PLATFORM_CLASS("Engine.Sprite")

 public:
  // Widths in pixels of the rectangle's edges that keep their size when a
  // sliced image stretches the rest.
  using Border = SliceBorder;

  // The whole texture when `rect` is empty; null without a texture. The
  // border is kept within the rectangle (negative widths count as 0).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {}, Border border = {});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Border border() const { return border_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Border border_;
  std::string name_;
};

}  // namespace platform
