/*
 * Measures text by stripping its tags, decoding the UTF-8 and laying the glyphs out into lines.
 * Layout does the main work: the preferred width is its widest line, and the preferred height is
 * its line count times the line height. Nothing is kept between calls, so each measurement lays
 * the text out again.
 */
#include "platform/canvas/TextMetrics.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr std::array<std::string_view, 4> kTags{"b", "i", "size", "color"};

// The length of a rich-text tag at the start of `text`, or 0.
std::size_t TagLength(std::string_view text) {
  // The shortest tag, "<b>", takes three bytes.
  if (text.size() < 3 || text[0] != '<') return 0;
  const std::size_t close = text.find('>');
  if (close == std::string_view::npos) return 0;
  std::string_view inner = text.substr(1, close - 1);
  if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
  // Without an '=' find returns npos, and the minimum then takes the whole inner part: "size=20"
  // gives "size", "b" gives "b". The name must match exactly, case included.
  const std::size_t end = std::min(inner.find('='), inner.size());
  const std::string_view name = inner.substr(0, end);
  return std::find(kTags.begin(), kTags.end(), name) != kTags.end() ? close + 1 : 0;
}

// Appends one code point as UTF-8, the lead byte first and then six bits per byte. U+00E9 becomes
// 0xC3 0xA9.
void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string TextMetrics::StripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Only known tags are skipped; any other '<' is copied as ordinary text.
    if (const std::size_t tag = TagLength(text.substr(i)); tag > 0) {
      i += tag;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::u32string TextMetrics::Decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    }
    // The lead byte's high bits tell how many bytes follow it; 0 marks a byte that cannot start a
    // sequence.
    const std::size_t extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    // Checked before the loop reads ahead, so a sequence cut off by the end of the text is bad
    // rather than read past it.
    bool good = extra > 0 && i + extra < text.size();
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes.
    char32_t code = c & (0x3F >> extra);
    for (std::size_t k = 1; good && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      good = (next >> 6) == 2;
      code = (code << 6) | (next & 0x3F);
    }
    out += good ? code : U'\uFFFD';
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // read.
    i += good ? extra + 1 : 1;
  }
  return out;
}

float TextMetrics::GlyphAdvance(char32_t glyph, int fontSize) {
  return static_cast<float>(fontSize) * (glyph >= 0x800 ? 1.0f : 0.6f);
}

float TextMetrics::LineHeight(int fontSize, float lineSpacing) {
  return static_cast<float>(fontSize) * 1.2f * lineSpacing;
}

float TextMetrics::Width(std::string_view plain, int fontSize) {
  float width = 0;
  for (char32_t c : Decode(plain)) width += GlyphAdvance(c, fontSize);
  return width;
}

std::vector<TextMetrics::Line> TextMetrics::Layout(std::string_view text, int fontSize, bool richText,
                                                   float wrapWidth) {
  const std::string plain = richText ? StripTags(text) : std::string(text);
  std::vector<Line> lines;
  Line line;
  std::u32string word;
  float wordWidth = 0;
  const auto endLine = [&] {
    lines.push_back(std::move(line));
    line = {};
  };
  const auto place = [&] {
    if (word.empty()) return;
    // A word that does not fit moves to the next line whole. At font size 10 and wrap width 25,
    // "ab " takes 18 and "cd" 12, so "cd" starts a new line. The check for a positive line width
    // keeps an over-long word from leaving an empty line before it.
    if (wrapWidth > 0 && line.width > 0 && line.width + wordWidth > wrapWidth) endLine();
    for (char32_t c : word) {
      const float advance = GlyphAdvance(c, fontSize);
      // Reached by words wider than a whole line, which break between glyphs.
      if (wrapWidth > 0 && line.width > 0 && line.width + advance > wrapWidth && c != U' ') endLine();
      if (c == U' ' && line.width == 0 && !lines.empty() && wrapWidth > 0) continue;  // no space opens a wrapped line
      Encode(c, line.text);
      line.width += advance;
    }
    word.clear();
    wordWidth = 0;
  };
  for (char32_t c : Decode(plain)) {
    if (c == U'\n') {
      place();
      endLine();
      continue;
    }
    // A space ends a word and stays with it; wide glyphs stand alone.
    word += c;
    wordWidth += GlyphAdvance(c, fontSize);
    if (c == U' ' || c >= 0x800) place();
  }
  place();
  // Runs even when nothing is pending, so the result has at least one line, and text ending in a
  // newline gets an empty last one.
  endLine();
  return lines;
}

float TextMetrics::PreferredWidth(std::string_view text, int fontSize, bool richText) {
  float widest = 0;
  for (const Line& line : Layout(text, fontSize, richText, 0)) widest = std::max(widest, line.width);
  return widest;
}

float TextMetrics::PreferredHeight(std::string_view text, int fontSize, bool richText, float wrapWidth,
                                   float lineSpacing) {
  // Layout returns one line even for empty text, so zero height needs its own case.
  if (text.empty()) return 0;
  return static_cast<float>(Layout(text, fontSize, richText, wrapWidth).size()) * LineHeight(fontSize, lineSpacing);
}

}  // namespace platform
