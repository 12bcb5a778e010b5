#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The built-in bitmap font the screen draws texts in: 5 × 7 dots a glyph in
// a cell of 6 × 12 (TextMetrics: 0.6 and 1.2 times the font size, a dot being
// a tenth of it). Digits, Latin letters (lower case drawn as small capitals),
// and common punctuation; anything else is drawn as an empty box.
class BitmapFont {
 public:
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;
  using Rows = std::array<std::uint8_t, kGlyphHeight>;  // top row first; bit 4 is the leftmost dot

  // The glyph's rows, or the box for a glyph the font lacks.
  static const Rows& Glyph(char32_t glyph);
  static bool Dot(const Rows& rows, int column, int row) { return ((rows[row] >> (kGlyphWidth - 1 - column)) & 1) != 0; }
};

}  // namespace platform
