#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class Camera;
class Component;
class GameObject;
class Graphic;
class Image;
class RawImage;
class RectTransform;
class ScreenBuffer;
class Text;
struct Blit;

// Draws the canvases into the screen when it is read: each enabled root
// canvas in drawing order, each object depth first (a parent before its
// children, siblings in order), each enabled graphic of an active object.
// A mask clips what lies under its object to its rectangle (a rectangle on
// the screen) and, when its graphic is an image with a sprite or a raw image
// with a texture, to the pixels where that graphic has some alpha (nested
// masks intersect; the mask's own graphic is drawn when it shows it); canvas
// groups multiply the alpha of everything under them. Rectangles are placed
// by their bounds on the screen and sampled at pixel centres; images take
// the nearest texel of their sprite, tinted by their colour.
class CanvasPainter {
 public:
  static void PaintCanvases(ScreenBuffer& screen);

  void DrawImage(const Image& image);
  void DrawRawImage(const RawImage& image);
  void DrawText(const Text& text);

 private:
  CanvasPainter(ScreenBuffer& screen, const Camera* camera);
  void Walk(GameObject& object);
  // The screen rectangle the component's rect transform covers; empty
  // without one. `scale`, when given, receives its screen size over its own.
  Rect ScreenRectOf(const Component& component, Vector2* scale = nullptr) const;
  // To the screen, or into the stencil while a mask's shape is laid.
  void Lay(const Blit& blit);
  // The blit, cut to the image's fill share.
  void LayFilled(const Image& image, Blit blit);

  ScreenBuffer& screen_;
  const Camera* camera_;
  Rect clip_;
  float alpha_ = 1;
  bool toStencil_ = false;
  // The object being drawn, its rect transform and graphics, found once.
  const GameObject* placedObject_ = nullptr;
  const RectTransform* placedRect_ = nullptr;
  std::vector<const Graphic*> graphics_;
};

}  // namespace platform
