/*
 * Paints canvas trees into the screen buffer, depth first, with an object's own graphics beneath
 * its children. Walk keeps the current clip, alpha and placement in members, and the Draw methods
 * read them while a graphic paints. Their output goes through Lay, which sends it to the picture
 * or, while a mask's shape is being recorded, to the stencil. Walk restores the clip and alpha and
 * pops any stencil it pushed before returning, so siblings start from the same state.
 */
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
#include "platform/engine/NineSlice.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/engine/Transform.h"
#include "platform/media/Texture2D.h"

namespace platform {
namespace {

bool Empty(Rect rect) { return rect.width <= 0 || rect.height <= 0; }

// A rectangle of texture pixels from the bottom-left, as counted from the top-left.
Rect FromTop(Rect rect, const Texture2D& texture) {
  // On a texture 64 pixels high, a rectangle at y 0 with height 16 starts at row 64 - 0 - 16 = 48
  // from the top.
  return {rect.x, static_cast<float>(texture.height()) - rect.y - rect.height, rect.width, rect.height};
}

// The part of `area` a horizontal or vertical fill covers.
Rect LinearFill(const Image& image, Rect area) {
  // Origin 1 anchors the fill to the right or top edge, other values to the left or bottom. An
  // area 200 wide at x 0, filled to 0.25 from origin 1, covers x 150 to 200.
  const float amount = image.fillAmount();
  if (image.fillMethod == Image::FillMethod::Horizontal) {
    const float width = area.width * amount;
    return {image.fillOrigin == 1 ? area.x + area.width - width : area.x, area.y, width, area.height};
  }
  const float height = area.height * amount;
  return {area.x, image.fillOrigin == 1 ? area.y + area.height - height : area.y, area.width, height};
}

bool HasPixels(const Texture2D* texture) { return texture != nullptr && texture->width() > 0 && texture->height() > 0; }

// Whether the object's graphic gives its mask a shape: an image with a
// sprite or a raw image with a texture (anything else masks by its rectangle).
const Graphic* ShapeOf(GameObject& object) {
  // The first active graphic decides. If it gives no shape the search stops, even when a later
  // graphic could give one.
  for (const auto& graphic : object.GetComponents<Graphic>()) {
    if (!graphic->isActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(graphic.get())) {
      return image->sprite() && HasPixels(image->sprite()->texture().get()) ? image : nullptr;
    }
    if (const auto* raw = dynamic_cast<const RawImage*>(graphic.get())) return HasPixels(raw->texture.get()) ? raw : nullptr;
    return nullptr;
  }
  return nullptr;
}

}  // namespace

// The clip starts as the whole screen and masks only ever narrow it.
CanvasPainter::CanvasPainter(ScreenBuffer& screen, const Camera* camera)
    : screen_(screen),
      camera_(camera),
      clip_{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())} {}

void CanvasPainter::PaintCanvases(ScreenBuffer& screen) {
  for (const auto& canvas : Canvas::RootCanvases()) {
    // With a null camera, world x and y are taken as screen pixels. That also covers a camera-mode
    // canvas that has no camera set.
    const Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    // A new painter for each canvas, so no clip or alpha carries over from the one before.
    CanvasPainter painter(screen, camera);
    painter.Walk(*canvas->gameObject());
  }
}

void CanvasPainter::Walk(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  const Rect savedClip = clip_;
  const float savedAlpha = alpha_;
  // One look at each component, by index and without copies: this runs for
  // every object of every screen drawn.
  const auto& components = object.components();
  const Mask* mask = nullptr;
  const RectTransform* rect = nullptr;
  // This list is shared by the whole recursion: each child clears it. The object's own graphics
  // must therefore be painted before any child is walked.
  graphics_.clear();
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Component* component = components[i].get();
    if (component == object.transform() || !component->IsAlive()) continue;
    if (const auto* graphic = dynamic_cast<const Graphic*>(component)) {
      graphics_.push_back(graphic);
    } else if (const auto* group = dynamic_cast<const CanvasGroup*>(component)) {
      // Applied before painting, so a group also fades the graphics on its own object. With 0.5
      // inherited and a group alpha of 0.5 the result is 0.25, or 0.5 if the group ignores its
      // parents.
      if (group->enabled()) alpha_ = (group->ignoreParentGroups ? 1 : alpha_) * group->alpha;
    } else if (const auto* found = dynamic_cast<const Mask*>(component)) {
      // The first mask found is the one used, even if it is disabled; the active check comes
      // later.
      if (mask == nullptr) mask = found;
    } else if (rect == nullptr) {
      rect = dynamic_cast<const RectTransform*>(component);
    }
  }
  // Lets ScreenRectOf reuse the rectangle just found instead of searching the components again for
  // each graphic. It has to be set before the first Paint.
  placedObject_ = &object;
  placedRect_ = rect;
  const bool masking = mask != nullptr && mask->isActiveAndEnabled();
  for (const Graphic* graphic : graphics_) {
    // A mask may hide its object's graphics and still clip the children.
    if (!graphic->isActiveAndEnabled() || (masking && !mask->showMaskGraphic)) continue;
    graphic->Paint(*this);
  }
  // Narrowed after the object's own graphics are painted, so a mask cuts its children but not the
  // graphics beside it.
  if (masking) clip_ = Overlap(clip_, ScreenRectOf(*mask));
  // When nothing of the clip is left, the whole subtree is skipped.
  if (!Empty(clip_)) {
    // A mask with a shaped graphic also keeps its children to the pixels
    // where that graphic has some alpha, within any mask above it.
    const Graphic* shape = masking ? ShapeOf(object) : nullptr;
    if (shape != nullptr) {
      // The order matters: push a stencil, record the shape while toStencil_ redirects Lay, then
      // turn the flag off so the children draw to the picture. The stencil stays in force until
      // they are done.
      screen_.PushStencil(clip_);
      toStencil_ = true;
      shape->Paint(*this);
      toStencil_ = false;
    }
    // Drawing changes no tree: the live list, by index, with no copy.
    const std::vector<Transform*>& children = object.transform()->children();
    for (std::size_t i = 0; i < children.size(); ++i) Walk(*children[i]->gameObject());
    if (shape != nullptr) screen_.PopStencil();
  }
  clip_ = savedClip;
  alpha_ = savedAlpha;
}

// Gives the upright box around the component's rectangle on the screen; a rotated rectangle gets
// the box that encloses it. Without a RectTransform the result is empty, which makes the Draw
// methods return early.
Rect CanvasPainter::ScreenRectOf(const Component& component, Vector2* scale) const {
  const GameObject* object = component.gameObject();
  // The cached rectangle counts only for the object it was taken from; components on other objects
  // are looked up.
  const RectTransform* rect = object == placedObject_ ? placedRect_ : object->GetComponent<RectTransform>().get();
  if (rect == nullptr) return {};
  const Rect local = rect->rect();
  const Transform* transform = component.transform();
  // The placement is affine: three corners give the fourth.
  const Vector3 origin = transform->TransformPoint({local.x, local.y, 0});
  const Vector3 right = transform->TransformPoint({local.x + local.width, local.y, 0});
  const Vector3 up = transform->TransformPoint({local.x, local.y + local.height, 0});
  const Vector3 across{right.x + up.x - origin.x, right.y + up.y - origin.y, right.z + up.z - origin.z};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3 world : {origin, right, up, across}) {
    const Vector2 screen = camera_ != nullptr ? camera_->WorldToScreenPoint(world) : Vector2{world.x, world.y};
    x0 = std::min(x0, screen.x);
    y0 = std::min(y0, screen.y);
    x1 = std::max(x1, screen.x);
    y1 = std::max(y1, screen.y);
  }
  // Screen pixels per local unit on each axis: 100 units shown across 200 pixels give 2. A side
  // without length reports 1, which avoids dividing by zero.
  if (scale != nullptr) {
    *scale = {local.width > 0 ? (x1 - x0) / local.width : 1, local.height > 0 ? (y1 - y0) / local.height : 1};
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void CanvasPainter::Lay(const Blit& blit) {
  if (toStencil_) {
    screen_.DrawStencil(blit);
  } else {
    screen_.Draw(blit);
  }
}

// Lays the blit whole, in part or not at all, by the image's fill. Image types other than Filled
// ignore the fill amount.
void CanvasPainter::LayFilled(const Image& image, Blit blit) {
  if (image.type != Image::Type::Filled || image.fillAmount() >= 1) {
    Lay(blit);
    return;
  }
  if (image.fillAmount() <= 0) return;
  if (image.fillMethod == Image::FillMethod::Horizontal || image.fillMethod == Image::FillMethod::Vertical) {
    // Only the clip shrinks. The area stays whole, so the picture is uncovered rather than
    // squeezed into the filled part.
    blit.clip = Overlap(blit.clip, LinearFill(image, blit.area));
    Lay(blit);
    return;
  }
  // A radial share: a stencil of the pixels it covers, for this draw only.
  const Rect area = blit.area;
  // Tests the pixel's centre as a fraction of the area. With the area at x 10 and 20 wide, pixel
  // 14 gives (14.5 - 10) / 20 = 0.225.
  const auto covers = [&](int x, int y) {
    return image.FillCovers({(static_cast<float>(x) + 0.5f - area.x) / area.width,
                             (static_cast<float>(y) + 0.5f - area.y) / area.height});
  };
  if (toStencil_) {
    // The mask's own shape: its texels' marks, then only those the share covers.
    Lay(blit);
    screen_.TrimStencil(covers);
    return;
  }
  // Pushed for this one blit and popped right after it, which keeps the stencil stack balanced for
  // Walk.
  screen_.PushStencil(Overlap(blit.clip, area));
  screen_.FillStencil(covers);
  Lay(blit);
  screen_.PopStencil();
}

void CanvasPainter::DrawImage(const Image& image) {
  Vector2 scale;
  Rect area = ScreenRectOf(image, &scale);
  if (Empty(area)) return;
  Color tint = image.color();
  // The inherited group alpha scales the graphic's own alpha; the graphic itself is not changed.
  tint.a *= alpha_;
  const Sprite* sprite = image.sprite().get();
  const Texture2D* texture = sprite != nullptr ? sprite->texture().get() : nullptr;
  const Texels texels = texture != nullptr ? texture->texels() : Texels{};
  // Without pixels to read, the image is drawn as a plain rectangle in its tint, still subject to
  // the fill.
  const Texels* source = texels.rgba != nullptr ? &texels : nullptr;
  if (source == nullptr) {
    LayFilled(image, {area, clip_, nullptr, {}, {}, tint});
    return;
  }
  const Rect r = sprite->rect();
  const Rect part = FromTop(r, *sprite->texture());
  switch (image.type) {
    case Image::Type::Sliced:
      // A sliced sprite without a border leaves the switch and is drawn stretched like a simple
      // one.
      if (!sprite->border().none()) {
        for (const Blit& cell : NineSlice({area, clip_, source, part, {}, tint}, sprite->border(), scale, image.fillCenter)) {
          Lay(cell);
        }
        return;
      }
      break;
    case Image::Type::Tiled:
      // A tile is the sprite's size times the canvas scale: a sprite 16 pixels wide at scale 2
      // repeats every 32 screen pixels.
      Lay({area, clip_, source, part, {r.width * scale.x, r.height * scale.y}, tint});
      return;
    case Image::Type::Simple:
    case Image::Type::Filled:
      if (image.preserveAspect && r.width > 0 && r.height > 0) {
        const float aspect = r.width / r.height;
        // The side that is too long is cut and the picture centred. A square sprite in an area of
        // 200 by 100 has 2 > 1, so it becomes 100 wide and moves right by 50.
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
      break;
  }
  LayFilled(image, {area, clip_, source, part, {}, tint});
}

void CanvasPainter::DrawRawImage(const RawImage& image) {
  const Rect area = ScreenRectOf(image);
  if (Empty(area)) return;
  Color tint = image.color();
  tint.a *= alpha_;
  const Texels texels = image.texture ? image.texture->texels() : Texels{};
  const Texels* source = texels.rgba != nullptr ? &texels : nullptr;
  if (source == nullptr) {
    Lay({area, clip_, nullptr, {}, {}, tint});
    return;
  }
  // uvRect counts from the bottom-left, texture rows from the top.
  const auto w = static_cast<float>(source->width);
  const auto h = static_cast<float>(source->height);
  const Rect uv = image.uvRect;
  // The flip uses the top edge of the uv rectangle: with y 0 and height 0.25 on a texture 100 rows
  // high, the rows start at (1 - 0 - 0.25) * 100 = 75.
  Lay({area, clip_, source, {uv.x * w, (1 - uv.y - uv.height) * h, uv.width * w, uv.height * h}, {}, tint});
}

void CanvasPainter::DrawText(const Text& text) {
  const Rect area = ScreenRectOf(text);
  if (area.width <= 0 || area.height <= 0 || text.text.empty()) return;
  // The rectangle's screen size over its local size: canvas scale and object scale.
  const auto rect = text.gameObject()->GetComponent<RectTransform>();
  // Taken from the height alone and used for both axes, so text keeps its proportions when the
  // rectangle is stretched sideways.
  const float scale = rect->rect().height > 0 ? area.height / rect->rect().height : 1;
  const float size = static_cast<float>(text.fontSize) * scale;
  const float dot = size / 10;  // a glyph's dot, in pixels
  // Lines are broken in unscaled units and the measurements multiplied by scale afterwards, so a
  // different canvas scale does not move the line breaks.
  const std::vector<TextMetrics::Line> lines =
      TextMetrics::Layout(text.text, text.fontSize, text.supportRichText, text.wrapWidth());
  const float lineHeight = TextMetrics::LineHeight(text.fontSize, text.lineSpacing) * scale;
  // The value counts along rows of three: the row picks top, middle or bottom and the remainder
  // picks left, centre or right. 4 is the middle in both directions.
  const int anchor = static_cast<int>(text.alignment);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The top edge of the text block, with y growing upwards. For an area at y 0, 100 high, and a
  // block of 40, the top is 100, 70 or 40.
  const float top = anchor < 3   ? area.y + area.height
                    : anchor < 6 ? area.y + (area.height + blockHeight) / 2
                                 : area.y + blockHeight;
  // Text that overflows is cut at its own rectangle, even when no mask is present.
  const Rect clip = Overlap(area, clip_);
  Color color = text.color();
  color.a *= alpha_;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float width = lines[i].width * scale;
    const int column = anchor % 3;
    // Each line is placed by its own width, so centred and right-aligned lines start at different
    // x positions.
    float x = column == 0 ? area.x : column == 1 ? area.x + (area.width - width) / 2 : area.x + area.width - width;
    // The glyph's 7 rows sit under one dot of the cell's 12 rows of space above.
    const float rowTop = top - lineHeight * static_cast<float>(i) - dot * 2.5f;
    for (char32_t glyph : TextMetrics::Decode(lines[i].text)) {
      const BitmapFont::Rows& rows = BitmapFont::Glyph(glyph);
      const float advance = TextMetrics::GlyphAdvance(glyph, text.fontSize) * scale;
      // A normal advance is 0.6 of the size, so at size 20 it is 12 and the dot is 2 wide,
      // matching its height of 20 / 10.
      const float dotWidth = advance / 6;  // wide glyphs stretch across their wider cell
      for (int row = 0; row < BitmapFont::kGlyphHeight; ++row) {
        for (int col = 0; col < BitmapFont::kGlyphWidth; ++col) {
          if (!BitmapFont::Dot(rows, col, row)) continue;
          // Row 0 is the top row and a cell's y is its bottom edge, hence row + 1.
          const Rect cell{x + dotWidth * static_cast<float>(col), rowTop - dot * static_cast<float>(row + 1), dotWidth,
                          dot};
          // Each lit dot is a separate untextured rectangle, so text passes through the same clip
          // and stencil handling as images.
          Lay({cell, clip, nullptr, {}, {}, color});
        }
      }
      x += advance;
    }
  }
}

}  // namespace platform
