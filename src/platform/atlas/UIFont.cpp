/*
 * Measures and wraps UTF-8 text by adding up glyph advances. Wrapping and measuring share Width,
 * so a line that was judged to fit measures the same afterwards. Wrapped text comes back as one
 * string joined by newlines, which CalculatePrintedSize splits again.
 */
#include "platform/atlas/UIFont.h"

#include <utf8.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const auto end = text.find('\n');
    // Empty text gives one empty line, and "a\n" gives two, the second empty.
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

int UIFont::Advance(char32_t c) const {
  const auto it = glyphs.find(c);
  // A missing character takes no spacing either.
  return it == glyphs.end() ? 0 : it->second.advance + spacingX;
}

int UIFont::Width(std::string_view line) const {
  // Checked first because utf8::next throws on malformed input.
  if (!utf8::is_valid(line.begin(), line.end())) return 0;
  int width = 0;
  for (auto it = line.begin(); it != line.end();) width += Advance(static_cast<char32_t>(utf8::next(it, line.end())));
  return width;
}

Vector2 UIFont::CalculatePrintedSize(std::string_view text) const {
  const std::vector<std::string_view> lines = SplitLines(text);
  int widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, Width(line));
  const auto count = static_cast<int>(lines.size());
  // Spacing goes only between lines: three lines of size 16 with spacingY 2 are 3 * 16 + 2 * 2 =
  // 52 high.
  return {static_cast<float>(widest), static_cast<float>(count * size + (count - 1) * spacingY)};
}

std::string UIFont::WrapText(std::string_view text, int lineWidth, int maxLines) const {
  if (!utf8::is_valid(text.begin(), text.end())) return {};
  std::vector<std::string> out;
  auto push = [&](std::string line) { out.push_back(std::move(line)); };
  for (std::string_view paragraph : SplitLines(text)) {
    if (lineWidth <= 0) {
      push(std::string(paragraph));
      continue;
    }
    std::string line;
    std::size_t start = 0;
    // Tells a line holding an empty word from one with no word yet, so leading and repeated spaces
    // survive.
    bool any = false;
    // Equality is allowed so that an empty paragraph or a trailing space still yields its empty
    // last word; size + 1 ends the loop.
    while (start <= paragraph.size()) {
      const auto space = paragraph.find(' ', start);
      const std::string_view word = paragraph.substr(start, space == std::string_view::npos ? space : space - start);
      start = space == std::string_view::npos ? paragraph.size() + 1 : space + 1;
      const std::string candidate = any ? line + " " + std::string(word) : std::string(word);
      if (Width(candidate) <= lineWidth) {
        line = candidate;
        any = true;
        continue;
      }
      if (any) push(std::move(line));
      // The word alone: broken between characters while it is too wide.
      line.clear();
      for (auto it = word.begin(); it != word.end();) {
        const auto from = it;
        utf8::next(it, word.end());
        const std::string glyph(from, it);
        // A glyph wider than the whole line still gets placed, since an empty line is never pushed
        // here. With advances of 10 and a width of 30, "abcde" gives "abc" and leaves "de" open.
        if (!line.empty() && Width(line + glyph) > lineWidth) push(std::exchange(line, std::string()));
        line += glyph;
      }
      // The next word may still join the rest of a broken one.
      any = true;
    }
    push(std::move(line));
  }
  if (maxLines > 0 && static_cast<int>(out.size()) > maxLines) out.resize(static_cast<std::size_t>(maxLines));
  std::string joined;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += out[i];
  }
  return joined;
}

}  // namespace platform
