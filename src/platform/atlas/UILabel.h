#pragma once

#include <memory>
#include <string>

#include "platform/atlas/UIFont.h"
#include "platform/atlas/UIWidget.h"

namespace platform {

// A widget that writes text in a bitmap font, wrapped to a line width.
class UILabel : public UIWidget {
  PLATFORM_CLASS("Atlas.UILabel")

 public:
  UILabel() = default;
  UILabel(const UILabel&) = default;

  std::string text;
  std::shared_ptr<UIFont> font;
  // The widest a line may be, in the font's units; 0: no limit.
  int lineWidth = 0;
  // The most lines shown; 0: no limit.
  int maxLineCount = 0;

  // The text as it is laid out: wrapped when there is a font and a line width.
  std::string processedText() const;
  // The laid-out text's width and height in the font's units; (0, 0) without a font.
  Vector2 printedSize() const;
  const Texture2D* mainTexture() const override { return font ? font->texture.get() : nullptr; }
};

}  // namespace platform
