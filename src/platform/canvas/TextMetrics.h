#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text-metrics service of the canvas toolkit: deterministic sizes for
// any text, the same on every machine, from the built-in bitmap font's
// proportions. A glyph of a font size s is 0.6·s wide (a wide glyph, one of
// three UTF-8 bytes or more, 1·s) and a line 1.2·s high, times the line
// spacing. Rich-text tags (<b>, <i>, <size=..>, <color=..> and their ends)
// take no room when rich text is on.
class TextMetrics {
 public:
  struct Line {
    std::string text;  // rich-text tags removed
    float width = 0;
  };

  // The text without rich-text tags.
  static std::string StripTags(std::string_view text);
  static float GlyphAdvance(char32_t glyph, int fontSize);
  static float LineHeight(int fontSize, float lineSpacing = 1);
  static float Width(std::string_view plain, int fontSize);
  // The lines, broken at "\n" and, when `wrapWidth` > 0, between words (a
  // word longer than the width between glyphs) so none is wider.
  static std::vector<Line> Layout(std::string_view text, int fontSize, bool richText, float wrapWidth);
  static float PreferredWidth(std::string_view text, int fontSize, bool richText);
  static float PreferredHeight(std::string_view text, int fontSize, bool richText, float wrapWidth,
                               float lineSpacing = 1);

  // UTF-8 to code points (a bad byte reads as U+FFFD).
  static std::u32string Decode(std::string_view text);
};

}  // namespace platform
