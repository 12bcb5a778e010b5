#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class ScreenBuffer;

// Pixels a drawing reads: 8-bit red, green, blue and alpha, rows from the
// top, with what is known of their alpha (so a copy or a skip can replace
// the blend).
struct Texels {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every texel fully opaque
  bool clear = false;   // every texel fully transparent
};

// One rectangle laid over the screen. Pixels whose centres lie inside both
// `area` and `clip` (screen pixels from the bottom-left) are drawn; each
// takes the nearest texel of `part` (texture pixels from the top-left)
// stretched over the area, or, with a `tile` size, over each tile of that
// size repeated from the area's bottom-left corner. Texels are multiplied by
// `tint`; without texels the rectangle is the tint.
struct Blit {
  Rect area;
  Rect clip;
  const Texels* texels = nullptr;
  Rect part;
  Vector2 tile{0, 0};
  Color tint{1, 1, 1, 1};
};

// The screen's one drawing routine, shared by the UI toolkits: row by row,
// a copy where the source is opaque and untinted, otherwise a blend in
// 8-bit integer steps (within one step of exact) laid out for the compiler
// to vectorise. Stencil layers (masks by shape) keep drawing to the pixels
// they mark; layers nest, each marking only pixels the one below marks.
// Scratch rows and layers are kept between draws, so drawing allocates only
// while the screen grows.
class Blitter {
 public:
  void Draw(ScreenBuffer& screen, const Blit& blit);

  // Starts a layer over the pixels inside `clip`, marking none of them.
  void PushStencil(const ScreenBuffer& screen, Rect clip);
  // Marks, in the top layer, the pixels where the blit's texels have some
  // alpha (tint ignored) and the layer below marks them.
  void DrawStencil(const Blit& blit);
  // Marks, in the top layer, the pixels (x, y from the bottom-left) that
  // `covers(x, y)` accepts and the layer below marks.
  template <class Covers>
  void FillStencil(const Covers& covers);
  // Unmarks, in the top layer, the pixels that `covers(x, y)` refuses.
  template <class Covers>
  void TrimStencil(const Covers& covers);
  void PopStencil();
  // Drops every layer (a new drawing of the screen starts with none).
  void ClearStencils() { depth_ = 0; }

 private:
  // Screen pixel columns [x0, x1), rows [y0, y1).
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  struct Layer {
    Box box;
    std::vector<std::uint8_t> marks;  // 0 or 255 per pixel of the box, rows from the bottom
    // The marks of row y from column x (both inside the box).
    std::uint8_t* At(int x, int y) {
      return marks.data() + static_cast<std::size_t>(y - box.y0) * static_cast<std::size_t>(box.x1 - box.x0) +
             static_cast<std::size_t>(x - box.x0);
    }
  };
  static Box PixelsOf(Rect rect);
  static Box Intersect(Box a, Box b);
  // The pixels a blit touches; sets up the texel columns of its pixels.
  Box Prepare(const Blit& blit, Box bounds);
  // The bytes of the blit's texels under row y from the box's left (the
  // texture's own row when its columns run on, else gathered into scratch).
  const std::uint8_t* SourceRow(const Blit& blit, int y, Box box);
  // The marks of the layer below the top one from (x, y); null when there is none.
  const std::uint8_t* Under(int x, int y);
  // visit(mark, mark below, x, y) for each pixel of the top layer.
  template <class Visit>
  void EachTopMark(const Visit& visit);

  std::vector<int> columns_;        // texel column of each pixel of the current blit
  bool contiguous_ = false;         // the columns run one texel a pixel
  std::vector<std::uint32_t> row_;  // gathered texels
  int gatheredRow_ = -1;            // the texel row they are from
  float rowsPerPixel_ = 0;          // the share of the picture's height one pixel row spans
  std::vector<Layer> layers_;
  std::size_t depth_ = 0;
};

template <class Visit>
void Blitter::EachTopMark(const Visit& visit) {
  if (depth_ == 0) return;
  Layer& top = layers_[depth_ - 1];
  for (int y = top.box.y0; y < top.box.y1; ++y) {
    std::uint8_t* marks = top.At(top.box.x0, y);
    const std::uint8_t* under = Under(top.box.x0, y);
    for (int i = 0, n = top.box.x1 - top.box.x0; i < n; ++i) {
      visit(marks[i], under != nullptr ? under[i] : std::uint8_t{255}, top.box.x0 + i, y);
    }
  }
}

template <class Covers>
void Blitter::FillStencil(const Covers& covers) {
  EachTopMark([&](std::uint8_t& mark, std::uint8_t under, int x, int y) {
    if (covers(x, y)) mark = under;
  });
}

template <class Covers>
void Blitter::TrimStencil(const Covers& covers) {
  EachTopMark([&](std::uint8_t& mark, std::uint8_t, int x, int y) {
    if (mark != 0 && !covers(x, y)) mark = 0;
  });
}

}  // namespace platform
