#pragma once

#include <functional>

#include "platform/engine/Math.h"

namespace platform {

class ScreenBuffer;
class Texture2D;
class Transform;
class UILabel;
class UIRoot;
class UISprite;
class UITexture;

// Draws the atlas roots into the screen when it is read, over the canvases:
// each enabled root in the order they were enabled, its panels by depth
// (ties in the order they come in the tree), within each panel its widgets
// by depth. A widget belongs to the nearest panel on it or above it (widgets
// under no panel are drawn first, as one group of depth 0); a disabled
// panel hides what lies under it. Colours multiply the texels; alpha is the
// widget's times its panels'. A clipping panel, and every clipping panel
// above it, keeps its widgets inside its clip rectangle (on the screen, the
// rectangle around it). Widget positions reach the screen through the
// camera on the root or under it, or, without one, through the view the
// root's scale makes: the screen two units high around the root's origin.
// Rectangles of atlas sprites and font glyphs are in texture pixels from
// the top-left; texels are the nearest to each pixel's centre.
class AtlasPainter {
 public:
  static void PaintRoots(ScreenBuffer& screen);

 private:
  using ToScreen = std::function<Vector2(Vector3)>;
  AtlasPainter(ScreenBuffer& screen, ToScreen toScreen);

  void PaintRoot(UIRoot& root);
  void DrawSprite(const UISprite& sprite, Rect clip);
  void DrawTexture(const UITexture& texture, Rect clip);
  void DrawLabel(const UILabel& label, Rect clip);
  // The screen rectangle around the local rectangle of `transform`'s object.
  Rect ScreenRect(const Transform& transform, Rect local) const;
  // Lays the texture's part `texels` (null texture: plain colour) over the
  // screen rectangle `area`, within `clip`, tinted by `tint`.
  void Fill(Rect area, Rect clip, const Texture2D* texture, Rect texels, Color tint);

  ScreenBuffer& screen_;
  ToScreen toScreen_;
};

}  // namespace platform
