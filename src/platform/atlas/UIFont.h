#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

namespace platform {

class Texture2D;

// A bitmap font: one picture per character in a texture, each with the
// distance the pen moves after it; lines are `size` apart (plus `spacingY`).
class UIFont final : public HostObject {
  PLATFORM_CLASS("Atlas.UIFont")

 public:
  struct Glyph {
    int advance = 0;
    Rect rect;  // in the texture's pixels
  };

  std::string name;
  std::shared_ptr<Texture2D> texture;
  int size = 16;
  int spacingX = 0;
  int spacingY = 0;
  std::map<char32_t, Glyph> glyphs;

  // How far the pen moves after `c`: its advance plus the spacing; 0 for a
  // character the font does not have.
  int Advance(char32_t c) const;
  // The width of one line of UTF-8 text (text that is not UTF-8 measures 0).
  int Width(std::string_view line) const;
  // Width of the widest line and height of all lines.
  Vector2 CalculatePrintedSize(std::string_view text) const;
  // Breaks lines at spaces so none is wider than `lineWidth` (a word wider
  // than that is broken between characters); keeps the text's own line
  // breaks; at most `maxLines` lines. 0 for either: no limit.
  std::string WrapText(std::string_view text, int lineWidth, int maxLines = 0) const;
};

}  // namespace platform
