#include "platform/engine/Blitter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/engine/ScreenBuffer.h"

namespace platform {
namespace {

// Pixels are handled as one 32-bit word: red in the low byte, alpha in the high.
static_assert(std::endian::native == std::endian::little, "pixel words assume little-endian bytes");

std::uint32_t Load(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

void Store(std::uint8_t* at, std::uint32_t word) { std::memcpy(at, &word, 4); }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// x / 255 rounded, for x up to 255 × 255.
std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The same for the two 16-bit halves of a word at once.
std::uint32_t Div255Pair(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// `colour` (its alpha byte ignored) laid over `under` by alpha `a` (0..255);
// the alpha channel gains a of what is left, as paint does.
std::uint32_t Over(std::uint32_t under, std::uint32_t colour, std::uint32_t a) {
  const std::uint32_t keep = 255 - a;
  colour |= 0xFF000000u;
  const std::uint32_t redBlue = Div255Pair((colour & 0x00FF00FFu) * a + (under & 0x00FF00FFu) * keep);
  const std::uint32_t greenAlpha = Div255Pair(((colour >> 8) & 0x00FF00FFu) * a + ((under >> 8) & 0x00FF00FFu) * keep);
  return redBlue | (greenAlpha << 8);
}

struct Tint {
  std::uint32_t r, g, b, a;
};

enum class Tinting { None, AlphaOnly, Full };

template <Tinting kTint, bool kMarked>
[[gnu::always_inline]] inline void BlendRow(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* marks, int n,
                                            Tint tint) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t texel = Load(src + 4 * i);
    std::uint32_t a = texel >> 24;
    if constexpr (kTint != Tinting::None) a = Div255(a * tint.a);
    if constexpr (kTint == Tinting::Full) {
      texel = Div255((texel & 0xFFu) * tint.r) | Div255(((texel >> 8) & 0xFFu) * tint.g) << 8 |
              Div255(((texel >> 16) & 0xFFu) * tint.b) << 16;
    }
    if constexpr (kMarked) a &= marks[i];
    Store(out + 4 * i, Over(Load(out + 4 * i), texel, a));
  }
}

template <bool kMarked>
[[gnu::always_inline]] inline void BlendColourRow(std::uint8_t* out, std::uint32_t colour, std::uint32_t alpha, const std::uint8_t* marks, int n) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t a = alpha;
    if constexpr (kMarked) a &= marks[i];
    Store(out + 4 * i, Over(Load(out + 4 * i), colour, a));
  }
}

// The row loops below are built twice on x86-64, for AVX2 and for the
// baseline, and the better one is picked when the program loads: 32-bit
// lane multiplies are one instruction there and several on plain SSE2.
#if defined(__x86_64__)
#define PALVRENCO_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define PALVRENCO_ROW_LOOP
#endif

PALVRENCO_ROW_LOOP void BlendTexels(std::uint8_t* out, const std::uint8_t* src, const std::uint8_t* marks, int n, Tint tint,
                                    Tinting tinting) {
  if (marks != nullptr) {
    switch (tinting) {
      case Tinting::None: BlendRow<Tinting::None, true>(out, src, marks, n, tint); break;
      case Tinting::AlphaOnly: BlendRow<Tinting::AlphaOnly, true>(out, src, marks, n, tint); break;
      case Tinting::Full: BlendRow<Tinting::Full, true>(out, src, marks, n, tint); break;
    }
    return;
  }
  switch (tinting) {
    case Tinting::None: BlendRow<Tinting::None, false>(out, src, nullptr, n, tint); break;
    case Tinting::AlphaOnly: BlendRow<Tinting::AlphaOnly, false>(out, src, nullptr, n, tint); break;
    case Tinting::Full: BlendRow<Tinting::Full, false>(out, src, nullptr, n, tint); break;
  }
}

PALVRENCO_ROW_LOOP void BlendColour(std::uint8_t* out, std::uint32_t colour, std::uint32_t alpha, const std::uint8_t* marks,
                                    int n) {
  if (marks != nullptr) {
    BlendColourRow<true>(out, colour, alpha, marks, n);
  } else {
    BlendColourRow<false>(out, colour, alpha, nullptr, n);
  }
}

// The texels of the row at the given columns, one word each.
PALVRENCO_ROW_LOOP void Gather(std::uint32_t* to, const std::uint8_t* row, const int* columns, int n) {
  for (int i = 0; i < n; ++i) std::memcpy(&to[i], row + static_cast<std::size_t>(columns[i]) * 4, 4);
}

void FillRow(std::uint8_t* out, std::uint32_t colour, int n) {
  for (int i = 0; i < n; ++i) Store(out + 4 * i, colour);
}

// The lowest and highest alpha of a row of texels.
void AlphaRange(const std::uint8_t* src, int n, std::uint32_t& low, std::uint32_t& high) {
  std::uint32_t all = 0xFFFFFFFFu, any = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t texel = Load(src + 4 * i);
    all &= texel;
    any |= texel;
  }
  low = all >> 24;  // 255 only when every alpha is
  high = any >> 24;  // 0 only when every alpha is
}

// v kept to a range an int holds (not a number: the low end), for pixel
// and texel indices, which are clamped to the screen or texture afterwards.
float Bounded(float v, float low) {
  if (!(v >= low)) return low;
  return v > 1e9f ? 1e9f : v;
}

// The whole number at or below v, without a library call.
int Floor(float v) {
  v = Bounded(v, -1.0f);
  const int whole = static_cast<int>(v);
  return whole - static_cast<int>(static_cast<float>(whole) > v);
}

// The first pixel whose centre lies at or after v.
int FirstPixelFrom(float v) { return static_cast<int>(std::ceil(Bounded(v - 0.5f, -1e9f))); }

}  // namespace

Blitter::Box Blitter::PixelsOf(Rect rect) {
  // Pixel centres inside [x, x + width).
  return {FirstPixelFrom(rect.x), FirstPixelFrom(rect.y), FirstPixelFrom(rect.x + rect.width),
          FirstPixelFrom(rect.y + rect.height)};
}

Blitter::Box Blitter::Intersect(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Blitter::Box Blitter::Prepare(const Blit& blit, Box bounds) {
  if (blit.area.width <= 0 || blit.area.height <= 0) return {};
  const Box box = Intersect(PixelsOf(Overlap(blit.area, blit.clip)), bounds);
  if (box.empty() || blit.texels == nullptr) return box;
  const int n = box.x1 - box.x0;
  columns_.resize(static_cast<std::size_t>(n));
  const bool tiled = blit.tile.x > 0;
  const float perPixel = 1 / (tiled ? blit.tile.x : blit.area.width);
  const int last = blit.texels->width - 1;
  for (int i = 0; i < n; ++i) {
    float f = (static_cast<float>(box.x0 + i) + 0.5f - blit.area.x) * perPixel;
    if (tiled) f -= static_cast<float>(Floor(f));
    columns_[static_cast<std::size_t>(i)] = std::clamp(Floor(blit.part.x + f * blit.part.width), 0, last);
  }
  rowsPerPixel_ = 1 / (blit.tile.y > 0 ? blit.tile.y : blit.area.height);
  contiguous_ = true;
  for (int i = 1; i < n; ++i) contiguous_ = contiguous_ && columns_[static_cast<std::size_t>(i)] == columns_[0] + i;
  if (!contiguous_ && row_.size() < static_cast<std::size_t>(n)) row_.resize(static_cast<std::size_t>(n));
  gatheredRow_ = -1;
  return box;
}

const std::uint8_t* Blitter::SourceRow(const Blit& blit, int y, Box box) {
  const Texels& texels = *blit.texels;
  const bool tiled = blit.tile.y > 0;
  float f = (static_cast<float>(y) + 0.5f - blit.area.y) * rowsPerPixel_;
  if (tiled) f -= static_cast<float>(Floor(f));
  // f runs up from the bottom, texture rows down from the top.
  const int row = std::clamp(Floor(blit.part.y + (1 - f) * blit.part.height), 0, texels.height - 1);
  const std::uint8_t* texelRow = texels.rgba + static_cast<std::size_t>(row) * static_cast<std::size_t>(texels.width) * 4;
  if (contiguous_) return texelRow + static_cast<std::size_t>(columns_[0]) * 4;
  // A picture drawn larger than it is reads each texel row for several screen rows.
  if (row != gatheredRow_) {
    Gather(row_.data(), texelRow, columns_.data(), box.x1 - box.x0);
    gatheredRow_ = row;
  }
  return reinterpret_cast<const std::uint8_t*>(row_.data());
}

void Blitter::Draw(ScreenBuffer& screen, const Blit& blit) {
  if (blit.tint.a <= 0) return;
  const Texels* texels = blit.texels;
  if (texels != nullptr && (texels->clear || texels->rgba == nullptr || texels->width <= 0 || texels->height <= 0)) return;
  Box bounds{0, 0, screen.width(), screen.height()};
  Layer* layer = depth_ > 0 ? &layers_[depth_ - 1] : nullptr;
  if (layer != nullptr) bounds = Intersect(bounds, layer->box);
  const Box box = Prepare(blit, bounds);
  if (box.empty()) return;
  const Tint tint{Byte(blit.tint.r), Byte(blit.tint.g), Byte(blit.tint.b), Byte(blit.tint.a)};
  const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
  const Tinting tinting = !white ? Tinting::Full : tint.a < 255 ? Tinting::AlphaOnly : Tinting::None;
  const int n = box.x1 - box.x0;
  for (int y = box.y0; y < box.y1; ++y) {
    std::uint8_t* out = screen.Row(y) + static_cast<std::size_t>(box.x0) * 4;
    const std::uint8_t* marks = layer != nullptr ? layer->At(box.x0, y) : nullptr;
    if (texels == nullptr) {
      const std::uint32_t colour = tint.r | tint.g << 8 | tint.b << 16 | 0xFF000000u;
      if (marks == nullptr && tint.a == 255) {
        FillRow(out, colour, n);
      } else {
        BlendColour(out, colour, tint.a, marks, n);
      }
      continue;
    }
    const std::uint8_t* src = SourceRow(blit, y, box);
    if (marks == nullptr && tinting == Tinting::None) {
      std::uint32_t low = 255, high = 255;
      if (!texels->opaque) AlphaRange(src, n, low, high);
      if (low == 255) {
        std::memcpy(out, src, static_cast<std::size_t>(n) * 4);
      } else if (high != 0) {
        BlendTexels(out, src, nullptr, n, tint, tinting);
      }
      continue;
    }
    BlendTexels(out, src, marks, n, tint, tinting);
  }
}

void Blitter::PushStencil(const ScreenBuffer& screen, Rect clip) {
  Box box = Intersect(PixelsOf(clip), {0, 0, screen.width(), screen.height()});
  if (depth_ > 0) box = Intersect(box, layers_[depth_ - 1].box);
  if (box.empty()) box = {};
  if (depth_ == layers_.size()) layers_.emplace_back();
  Layer& layer = layers_[depth_++];
  layer.box = box;
  layer.marks.assign(static_cast<std::size_t>(box.x1 - box.x0) * static_cast<std::size_t>(box.y1 - box.y0), 0);
}

void Blitter::PopStencil() {
  if (depth_ > 0) --depth_;
}

const std::uint8_t* Blitter::Under(int x, int y) {
  if (depth_ < 2) return nullptr;
  return layers_[depth_ - 2].At(x, y);
}

void Blitter::DrawStencil(const Blit& blit) {
  if (depth_ == 0 || blit.texels == nullptr) return;
  const Texels& texels = *blit.texels;
  if (texels.clear || texels.rgba == nullptr || texels.width <= 0 || texels.height <= 0) return;
  Layer& top = layers_[depth_ - 1];
  const Box box = Prepare(blit, top.box);
  if (box.empty()) return;
  const int n = box.x1 - box.x0;
  for (int y = box.y0; y < box.y1; ++y) {
    const std::uint8_t* src = SourceRow(blit, y, box);
    std::uint8_t* marks = top.At(box.x0, y);
    const std::uint8_t* under = Under(box.x0, y);
    for (int i = 0; i < n; ++i) {
      const std::uint8_t seen = static_cast<std::uint8_t>(0u - static_cast<std::uint32_t>(src[4 * i + 3] != 0));
      marks[i] |= static_cast<std::uint8_t>(seen & (under != nullptr ? under[i] : 255u));
    }
  }
}

}  // namespace platform
