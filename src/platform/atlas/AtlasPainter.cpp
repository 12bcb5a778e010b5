/*
 * Turns each enabled root's object tree into blits on the screen buffer. PaintRoots chooses a
 * world-to-screen mapping for a root and hands it to a painter that lives for that root alone.
 * PaintRoot then gathers the widgets into panel groups, orders them, narrows a clip rectangle for
 * each group and passes each widget to the drawing method for its kind. Those methods lay out
 * rectangles in the widget's local units, map them with ScreenRect and end in ScreenBuffer::Draw,
 * directly or through Fill.
 */
#include "platform/atlas/AtlasPainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atlas/UIFont.h"
#include "platform/atlas/UILabel.h"
#include "platform/atlas/UIPanel.h"
#include "platform/atlas/UIRoot.h"
#include "platform/atlas/UISprite.h"
#include "platform/atlas/UITexture.h"
#include "platform/atlas/UIWidget.h"
#include "platform/canvas/BitmapFont.h"
#include "platform/canvas/TextMetrics.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Blitter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/NineSlice.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/engine/Transform.h"
#include "platform/media/Texture2D.h"

namespace platform {
namespace {

// A label without a font writes in the built-in bitmap font at this size:
// a dot is one unit, a cell 6 × 12.
constexpr int kBuiltInSize = 10;

// A zero or negative side counts as empty, so rectangles that do not meet are covered too.
bool Empty(Rect rect) { return rect.width <= 0 || rect.height <= 0; }

// Widgets drawn together: a panel's (null: those under none) in tree order.
struct Group {
  const UIPanel* panel = nullptr;
  // Plain pointers that own nothing: a group is good only while the tree it was gathered from
  // stays unchanged.
  std::vector<UIWidget*> widgets;
};

// Gathers the widgets under `object` by the panel they belong to.
void Collect(GameObject& object, std::size_t group, std::vector<Group>& groups) {
  if (!object.activeInHierarchy()) return;
  if (const auto panel = object.GetComponent<UIPanel>()) {
    if (!panel->enabled()) return;
    // The group is passed by value, so siblings of this object go on with the parent's group. It
    // is an index because push_back may move the groups and would leave a reference dangling.
    group = groups.size();
    groups.push_back({panel.get(), {}});
  }
  for (const auto& widget : object.GetComponents<UIWidget>()) {
    if (widget->isActiveAndEnabled()) groups[group].widgets.push_back(widget.get());
  }
  const std::vector<Transform*> children = object.transform()->children();
  for (Transform* child : children) Collect(*child->gameObject(), group, groups);
}

// The pieces are views into `text`, whose storage must outlive them. Empty text gives one empty
// line, and "a\n" gives "a" and an empty line, so blank lines keep their height.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

AtlasPainter::AtlasPainter(ScreenBuffer& screen, ToScreen toScreen) : screen_(screen), toScreen_(std::move(toScreen)) {}

void AtlasPainter::PaintRoots(ScreenBuffer& screen) {
  for (UIRoot* root : UIRoot::list()) {
    if (!root->isActiveAndEnabled()) continue;
    const std::shared_ptr<Camera> camera = root->gameObject()->GetComponentInChildren<Camera>();
    ToScreen toScreen;
    if (camera && camera->isActiveAndEnabled()) {
      // The lambda holds the shared pointer, which keeps the camera alive for as long as the
      // mapping is used.
      toScreen = [camera](Vector3 world) { return camera->WorldToScreenPoint(world); };
    } else {
      const Vector3 origin = root->transform()->position();
      // Both axes scale by half the height, so units stay square. On a 1280 × 720 screen half is
      // 360 and middle 640: a point one unit right of and one above the origin maps to (1000,
      // 720).
      const float half = static_cast<float>(std::max(1, Screen::height())) / 2;
      const float middle = static_cast<float>(std::max(1, Screen::width())) / 2;
      toScreen = [origin, half, middle](Vector3 world) {
        return Vector2{middle + (world.x - origin.x) * half, half + (world.y - origin.y) * half};
      };
    }
    AtlasPainter(screen, std::move(toScreen)).PaintRoot(*root);
  }
}

void AtlasPainter::PaintRoot(UIRoot& root) {
  // Group 0 has no panel and takes the widgets found before any panel. Being first in the list, it
  // stays ahead of panels of depth 0 in the stable sort, while a panel of depth -1 goes before it.
  std::vector<Group> groups(1);
  Collect(*root.gameObject(), 0, groups);
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return (a.panel != nullptr ? a.panel->depth : 0) < (b.panel != nullptr ? b.panel->depth : 0);
  });
  const Rect whole{0, 0, static_cast<float>(screen_.width()), static_cast<float>(screen_.height())};
  for (Group& group : groups) {
    Rect clip = whole;
    // Each step searches from the parent, to get past the panel just handled. The clip starts as
    // the whole screen and is cut down by each clipping panel on the way up.
    for (const UIPanel* at = group.panel; at != nullptr;
         at = at->transform()->parent() != nullptr ? UIPanel::Find(at->transform()->parent()) : nullptr) {
      if (at->clipping != UIPanel::Clipping::None) clip = Overlap(clip, ScreenRect(*at->transform(), at->clipRect()));
    }
    if (Empty(clip)) continue;
    // A stable sort, so widgets of equal depth keep their tree order and later ones are drawn over
    // earlier ones.
    std::stable_sort(group.widgets.begin(), group.widgets.end(),
                     [](const UIWidget* a, const UIWidget* b) { return a->depth < b->depth; });
    for (const UIWidget* widget : group.widgets) {
      if (const auto* sprite = dynamic_cast<const UISprite*>(widget)) {
        DrawSprite(*sprite, clip);
      } else if (const auto* texture = dynamic_cast<const UITexture*>(widget)) {
        DrawTexture(*texture, clip);
      } else if (const auto* label = dynamic_cast<const UILabel*>(widget)) {
        DrawLabel(*label, clip);
      }
    }
  }
}

// All four corners are mapped because a rotated object may have any of them outermost. The result
// is the upright box around them: a 10 × 10 square turned by 45° at scale 1 gives about 14.1 ×
// 14.1.
Rect AtlasPainter::ScreenRect(const Transform& transform, Rect local) const {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector2 corner : {Vector2{local.x, local.y}, Vector2{local.x + local.width, local.y},
                               Vector2{local.x, local.y + local.height},
                               Vector2{local.x + local.width, local.y + local.height}}) {
    const Vector2 screen = toScreen_(transform.TransformPoint({corner.x, corner.y, 0}));
    x0 = std::min(x0, screen.x);
    y0 = std::min(y0, screen.y);
    x1 = std::max(x1, screen.x);
    y1 = std::max(y1, screen.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void AtlasPainter::Fill(Rect area, Rect clip, const Texture2D* texture, Rect texels, Color tint) {
  // The blit holds the address of this local, so it must be used up before Fill returns. With no
  // texture, or one without pixel data, the pointer is null and the tint alone is laid down.
  const Texels source = texture != nullptr ? texture->texels() : Texels{};
  screen_.Draw({area, clip, source.rgba != nullptr ? &source : nullptr, texels, {}, tint});
}

namespace {

// The widget's own colour, its alpha times its panels'.
Color Tint(const UIWidget& widget) {
  Color tint = widget.color;
  // Replaces the colour's alpha; multiplying the two would risk counting the widget's own alpha
  // twice.
  tint.a = widget.finalAlpha();
  return tint;
}

// The local rectangle is centred on the object's origin: 100 × 40 runs from -50 to 50 across and
// from -20 to 20 in height.
Rect Around(const UIWidget& widget) {
  const auto w = static_cast<float>(widget.width);
  const auto h = static_cast<float>(widget.height);
  return {-w / 2, -h / 2, w, h};
}

bool Usable(const Texture2D* texture) { return texture != nullptr && texture->width() > 0 && texture->height() > 0; }

}  // namespace

void AtlasPainter::DrawSprite(const UISprite& sprite, Rect clip) {
  const UIAtlas::Sprite* part = sprite.GetAtlasSprite();
  const Texture2D* texture = sprite.mainTexture();
  if (part == nullptr || !Usable(texture)) return;
  const Rect area = ScreenRect(*sprite.transform(), Around(sprite));
  const Texels texels = texture->texels();
  // As it stands this stretches the whole outer rectangle over the area; the tiled and sliced
  // cases below build on it.
  Blit blit{area, clip, &texels, part->outer, {}, Tint(sprite)};
  // Screen pixels per unit of the widget, a unit being a pixel of the atlas.
  const Vector2 scale{sprite.width > 0 ? area.width / static_cast<float>(sprite.width) : 1,
                      sprite.height > 0 ? area.height / static_cast<float>(sprite.height) : 1};
  if (sprite.type == UISprite::Type::Tiled) {
    // Tiles are sized in screen pixels. A part 32 texels wide on a sprite 128 units wide, shown
    // over 256 pixels, has scale 2 and a tile of 64 pixels, so four fit across.
    blit.tile = {part->outer.width * scale.x, part->outer.height * scale.y};
  } else if (sprite.type == UISprite::Type::Sliced) {
    const Rect outer = part->outer;
    const Rect inner = part->inner;
    // Rectangles from the top-left: the inner one's top is the border's top.
    const SliceBorder border{std::max(0.0f, inner.x - outer.x),
                             std::max(0.0f, outer.y + outer.height - inner.y - inner.height),
                             std::max(0.0f, outer.x + outer.width - inner.x - inner.width),
                             std::max(0.0f, inner.y - outer.y)};
    // Without a border there is nothing to slice, and the sprite falls through to the single
    // stretched draw.
    if (!border.none()) {
      for (const Blit& cell : NineSlice(blit, border, scale, sprite.fillCenter)) screen_.Draw(cell);
      return;
    }
  }
  screen_.Draw(blit);
}

void AtlasPainter::DrawTexture(const UITexture& widget, Rect clip) {
  const Texture2D* texture = widget.mainTexture();
  if (!Usable(texture)) return;
  const auto w = static_cast<float>(texture->width());
  const auto h = static_cast<float>(texture->height());
  // uvRect counts from the bottom-left, texture rows from the top.
  const Rect uv = widget.uvRect;
  // The flip starts from the part's upper edge. For a texture 200 high, the bottom quarter (y 0,
  // height 0.25) starts at row 150 and is 50 rows high.
  const Rect texels{uv.x * w, (1 - uv.y - uv.height) * h, uv.width * w, uv.height * h};
  Fill(ScreenRect(*widget.transform(), Around(widget)), clip, texture, texels, Tint(widget));
}

void AtlasPainter::DrawLabel(const UILabel& label, Rect clip) {
  if (label.text.empty()) return;
  const Color tint = Tint(label);
  const Transform& transform = *label.transform();
  const std::string text = label.processedText();
  // The lines are views into `text`, so that string has to stay alive and unchanged until drawing
  // ends.
  const std::vector<std::string_view> lines = Lines(text);
  const UIFont* font = label.font.get();
  if (font != nullptr) {
    // The printed block is centred on the label's position.
    if (!Usable(font->texture.get())) return;
    const Vector2 size = font->CalculatePrintedSize(text);
    float top = size.y / 2;
    for (std::string_view line : lines) {
      // Each line starts at the block's left edge, so shorter lines are left-aligned and not
      // centred one by one.
      float x = -size.x / 2;
      for (const char32_t c : TextMetrics::Decode(line)) {
        const auto glyph = font->glyphs.find(c);
        // A character the font lacks is skipped and takes no width here.
        if (glyph == font->glyphs.end()) continue;
        // Local y grows upwards, so the cell hangs from `top`: with top 10 and a glyph 12 high it
        // covers -2 to 10.
        const Rect cell{x, top - glyph->second.rect.height, glyph->second.rect.width, glyph->second.rect.height};
        Fill(ScreenRect(transform, cell), clip, font->texture.get(), glyph->second.rect, tint);
        x += static_cast<float>(font->Advance(c));
      }
      top -= static_cast<float>(font->size + font->spacingY);
    }
    return;
  }
  const float lineHeight = TextMetrics::LineHeight(kBuiltInSize);
  float widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, TextMetrics::Width(line, kBuiltInSize));
  // The glyph's 7 rows sit under 2.5 dots of the cell's space above.
  float top = lineHeight * static_cast<float>(lines.size()) / 2 - 2.5f;
  for (std::string_view line : lines) {
    float x = -widest / 2;
    for (const char32_t c : TextMetrics::Decode(line)) {
      const BitmapFont::Rows& rows = BitmapFont::Glyph(c);
      const float advance = TextMetrics::GlyphAdvance(c, kBuiltInSize);
      const float dotWidth = advance / 6;  // wide glyphs stretch across their wider cell
      for (int row = 0; row < BitmapFont::kGlyphHeight; ++row) {
        for (int col = 0; col < BitmapFont::kGlyphWidth; ++col) {
          if (!BitmapFont::Dot(rows, col, row)) continue;
          // Row 0 is the uppermost. The rectangle begins at its lower edge, hence row + 1.
          const Rect dot{x + dotWidth * static_cast<float>(col), top - static_cast<float>(row + 1), dotWidth, 1};
          Fill(ScreenRect(transform, dot), clip, nullptr, {}, tint);
        }
      }
      x += advance;
    }
    top -= lineHeight;
  }
}

}  // namespace platform
