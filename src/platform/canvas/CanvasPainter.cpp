#include "platform/canvas/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/canvas/BitmapFont.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/TextMetrics.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/engine/Transform.h"
#include "platform/media/Texture2D.h"

namespace platform {
namespace {

Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The texel of the texture at fractions (u, v) of it, from its bottom-left.
Color Sample(const Texture2D& texture, float u, float v) {
  const int x = std::clamp(static_cast<int>(u * static_cast<float>(texture.width())), 0, texture.width() - 1);
  const int y = std::clamp(static_cast<int>(v * static_cast<float>(texture.height())), 0, texture.height() - 1);
  return texture.GetPixel(x, texture.height() - 1 - y);
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Each pixel row whose centres lie inside the rectangle, with its columns [x0, x1).
template <class Visit>
void EachRow(Rect rect, const Visit& visit) {
  const int x0 = static_cast<int>(std::ceil(rect.x - 0.5f));
  const int x1 = static_cast<int>(std::ceil(rect.x + rect.width - 0.5f));
  const int y0 = static_cast<int>(std::ceil(rect.y - 0.5f));
  const int y1 = static_cast<int>(std::ceil(rect.y + rect.height - 0.5f));
  for (int y = y0; y < y1; ++y) visit(y, x0, x1);
}

// Pixel rows and columns whose centres lie inside the rectangle.
template <class Visit>
void EachPixel(Rect rect, const Visit& visit) {
  const int x0 = static_cast<int>(std::ceil(rect.x - 0.5f));
  const int x1 = static_cast<int>(std::ceil(rect.x + rect.width - 0.5f));
  const int y0 = static_cast<int>(std::ceil(rect.y - 0.5f));
  const int y1 = static_cast<int>(std::ceil(rect.y + rect.height - 0.5f));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) visit(x, y);
  }
}

}  // namespace

CanvasPainter::CanvasPainter(ScreenBuffer& screen, const Camera* camera)
    : screen_(screen),
      camera_(camera),
      clip_{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())} {}

void CanvasPainter::PaintCanvases(ScreenBuffer& screen) {
  for (const auto& canvas : Canvas::RootCanvases()) {
    const Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    CanvasPainter painter(screen, camera);
    painter.Walk(*canvas->gameObject());
  }
}

void CanvasPainter::Walk(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  const Rect savedClip = clip_;
  const float savedAlpha = alpha_;
  for (const auto& group : object.GetComponents<CanvasGroup>()) {
    if (!group->enabled()) continue;
    alpha_ = (group->ignoreParentGroups ? 1 : alpha_) * group->alpha;
  }
  const auto mask = object.GetComponent<Mask>();
  const bool masking = mask && mask->isActiveAndEnabled();
  for (const auto& graphic : object.GetComponents<Graphic>()) {
    if (!graphic->isActiveAndEnabled() || (masking && !mask->showMaskGraphic)) continue;
    graphic->Paint(*this);
  }
  if (masking) clip_ = Intersect(clip_, ScreenRectOf(*mask));
  if (clip_.width > 0 && clip_.height > 0) {
    const std::vector<Transform*> children = object.transform()->children();
    for (Transform* child : children) Walk(*child->gameObject());
  }
  clip_ = savedClip;
  alpha_ = savedAlpha;
}

Rect CanvasPainter::ScreenRectOf(const Component& component) const {
  const auto rect = component.gameObject()->GetComponent<RectTransform>();
  if (!rect) return {};
  const Rect local = rect->rect();
  const Transform* transform = component.transform();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector2 corner : {Vector2{local.x, local.y}, Vector2{local.x + local.width, local.y},
                               Vector2{local.x, local.y + local.height},
                               Vector2{local.x + local.width, local.y + local.height}}) {
    const Vector3 world = transform->TransformPoint({corner.x, corner.y, 0});
    const Vector2 screen = camera_ != nullptr ? camera_->WorldToScreenPoint(world) : Vector2{world.x, world.y};
    x0 = std::min(x0, screen.x);
    y0 = std::min(y0, screen.y);
    x1 = std::max(x1, screen.x);
    y1 = std::max(y1, screen.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect CanvasPainter::Clipped(Rect rect) const { return Intersect(rect, clip_); }

void CanvasPainter::Blend(int x, int y, Color color) {
  color.a *= alpha_;
  screen_.Blend(x, y, color);
}

void CanvasPainter::DrawImage(const Image& image) {
  Rect area = ScreenRectOf(image);
  if (area.width <= 0 || area.height <= 0) return;
  const Sprite* sprite = image.sprite().get();
  if (sprite != nullptr && image.preserveAspect && sprite->rect().width > 0 && sprite->rect().height > 0) {
    const float aspect = sprite->rect().width / sprite->rect().height;
    if (area.width / area.height > aspect) {
      const float width = area.height * aspect;
      area.x += (area.width - width) / 2;
      area.width = width;
    } else {
      const float height = area.width / aspect;
      area.y += (area.height - height) / 2;
      area.height = height;
    }
  }
  const Texture2D* texture = sprite != nullptr ? sprite->texture().get() : nullptr;
  if (texture != nullptr && (texture->width() <= 0 || texture->height() <= 0)) texture = nullptr;
  Color tint = image.color();
  tint.a *= alpha_;
  const unsigned tr = Byte(tint.r), tg = Byte(tint.g), tb = Byte(tint.b), ta = Byte(tint.a);
  const bool filled = image.type == Image::Type::Filled && image.fillAmount() < 1;
  const Rect r = sprite != nullptr ? sprite->rect() : Rect{};
  const std::uint8_t* texels = texture != nullptr ? texture->rgba().data() : nullptr;
  const Rect clipped = Clipped(area);
  const int x0 = static_cast<int>(std::ceil(clipped.x - 0.5f));
  const int x1 = static_cast<int>(std::ceil(clipped.x + clipped.width - 0.5f));
  if (x1 <= x0) return;
  // The texel column of each screen column, found once.
  std::vector<int> columns;
  if (texels != nullptr) {
    columns.reserve(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f - area.x) / area.width;
      const float u = (r.x + fx * r.width) / static_cast<float>(texture->width());
      columns.push_back(std::clamp(static_cast<int>(u * static_cast<float>(texture->width())), 0, texture->width() - 1) * 4);
    }
  }
  const bool white = tr == 255 && tg == 255 && tb == 255 && ta == 255;
  EachRow(clipped, [&](int y, int, int) {
    const float fy = (static_cast<float>(y) + 0.5f - area.y) / area.height;
    std::uint8_t* out = screen_.Row(y) + static_cast<std::size_t>(x0) * 4;
    const std::uint8_t* texelRow = nullptr;
    if (texels != nullptr) {
      const float v = (r.y + fy * r.height) / static_cast<float>(texture->height());
      const int row = texture->height() - 1 -
                      std::clamp(static_cast<int>(v * static_cast<float>(texture->height())), 0, texture->height() - 1);
      texelRow = texels + static_cast<std::size_t>(row) * static_cast<std::size_t>(texture->width()) * 4;
    }
    if (texelRow == nullptr && ta == 255 && !filled) {
      // An opaque plain rectangle: the row is its colour.
      const std::uint8_t colour[4] = {static_cast<std::uint8_t>(tr), static_cast<std::uint8_t>(tg),
                                      static_cast<std::uint8_t>(tb), 255};
      for (int x = x0; x < x1; ++x, out += 4) std::memcpy(out, colour, 4);
      return;
    }
    for (int x = x0; x < x1; ++x, out += 4) {
      if (filled && !image.FillCovers({(static_cast<float>(x) + 0.5f - area.x) / area.width, fy})) continue;
      if (texelRow == nullptr) {
        ScreenBuffer::BlendBytes(out, static_cast<std::uint8_t>(tr), static_cast<std::uint8_t>(tg),
                                 static_cast<std::uint8_t>(tb), static_cast<std::uint8_t>(ta));
        continue;
      }
      const std::uint8_t* t = texelRow + columns[static_cast<std::size_t>(x - x0)];
      if (white) {
        ScreenBuffer::BlendBytes(out, t[0], t[1], t[2], t[3]);
      } else {
        ScreenBuffer::BlendBytes(out, static_cast<std::uint8_t>(t[0] * tr / 255), static_cast<std::uint8_t>(t[1] * tg / 255),
                                 static_cast<std::uint8_t>(t[2] * tb / 255), static_cast<std::uint8_t>(t[3] * ta / 255));
      }
    }
  });
}

void CanvasPainter::DrawRawImage(const RawImage& image) {
  const Rect area = ScreenRectOf(image);
  if (area.width <= 0 || area.height <= 0) return;
  const Texture2D* texture = image.texture.get();
  const Color color = image.color();
  EachPixel(Clipped(area), [&](int x, int y) {
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) {
      Blend(x, y, color);
      return;
    }
    const float fx = (static_cast<float>(x) + 0.5f - area.x) / area.width;
    const float fy = (static_cast<float>(y) + 0.5f - area.y) / area.height;
    const Rect uv = image.uvRect;
    Blend(x, y, Tint(color, Sample(*texture, uv.x + fx * uv.width, uv.y + fy * uv.height)));
  });
}

void CanvasPainter::DrawText(const Text& text) {
  const Rect area = ScreenRectOf(text);
  if (area.width <= 0 || area.height <= 0 || text.text.empty()) return;
  // The rectangle's screen size over its local size: canvas scale and object scale.
  const auto rect = text.gameObject()->GetComponent<RectTransform>();
  const float scale = rect->rect().height > 0 ? area.height / rect->rect().height : 1;
  const float size = static_cast<float>(text.fontSize) * scale;
  const float dot = size / 10;  // a glyph's dot, in pixels
  const std::vector<TextMetrics::Line> lines =
      TextMetrics::Layout(text.text, text.fontSize, text.supportRichText, text.wrapWidth());
  const float lineHeight = TextMetrics::LineHeight(text.fontSize, text.lineSpacing) * scale;
  const int anchor = static_cast<int>(text.alignment);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  const float top = anchor < 3   ? area.y + area.height
                    : anchor < 6 ? area.y + (area.height + blockHeight) / 2
                                 : area.y + blockHeight;
  const Rect clip = Clipped(area);
  const Color color = text.color();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float width = lines[i].width * scale;
    const int column = anchor % 3;
    float x = column == 0 ? area.x : column == 1 ? area.x + (area.width - width) / 2 : area.x + area.width - width;
    // The glyph's 7 rows sit under one dot of the cell's 12 rows of space above.
    const float rowTop = top - lineHeight * static_cast<float>(i) - dot * 2.5f;
    for (char32_t glyph : TextMetrics::Decode(lines[i].text)) {
      const BitmapFont::Rows& rows = BitmapFont::Glyph(glyph);
      const float advance = TextMetrics::GlyphAdvance(glyph, text.fontSize) * scale;
      const float dotWidth = advance / 6;  // wide glyphs stretch across their wider cell
      for (int row = 0; row < BitmapFont::kGlyphHeight; ++row) {
        for (int col = 0; col < BitmapFont::kGlyphWidth; ++col) {
          if (!BitmapFont::Dot(rows, col, row)) continue;
          const Rect cell{x + dotWidth * static_cast<float>(col), rowTop - dot * static_cast<float>(row + 1), dotWidth,
                          dot};
          EachPixel(Intersect(cell, clip), [&](int px, int py) { Blend(px, py, color); });
        }
      }
      x += advance;
    }
  }
}

}  // namespace platform
