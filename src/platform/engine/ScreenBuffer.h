#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Blitter.h"
#include "platform/engine/Math.h"

namespace platform {

// The screen as pixels: Screen.width × Screen.height, 8-bit red, green,
// blue and alpha, rows from the top. Nothing is drawn until something reads
// it (a capture into a texture, a test, the client's --screenshot): Capture
// clears it to opaque black and runs the drawing passes the UI toolkits
// registered, in their order, so a frame nobody reads costs nothing. Per
// engine; main thread only.
class ScreenBuffer {
 public:
  using Pass = std::function<void(ScreenBuffer&)>;

  // Adds a drawing pass; passes run by ascending order, ties in the order
  // added. A toolkit adds its pass once per engine. The id, for RemovePass.
  static int AddPass(int order, Pass pass);
  static void RemovePass(int id);
  // Draws the current scene and hands out the pixels; null without an engine.
  static const ScreenBuffer* Capture();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // The pixel at (x, y) in pixels from the bottom-left corner, as a drawing
  // pass addresses it; transparent black outside the screen.
  Color Pixel(int x, int y) const;
  // The bytes of the pixel at (0, y) (from the bottom), the row's pixels
  // following it; y must lie on the screen.
  std::uint8_t* Row(int y) {
    return &rgba_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) * 4];
  }

  // Drawing, for the passes: every toolkit lays its rectangles through here.
  void Draw(const Blit& blit) { blitter_.Draw(*this, blit); }
  // Masks by shape: what is drawn between PushStencil and PopStencil lands
  // only on pixels the stencil marks (see Blitter).
  void PushStencil(Rect clip) { blitter_.PushStencil(*this, clip); }
  void DrawStencil(const Blit& blit) { blitter_.DrawStencil(blit); }
  template <class Covers>
  void FillStencil(const Covers& covers) {
    blitter_.FillStencil(covers);
  }
  template <class Covers>
  void TrimStencil(const Covers& covers) {
    blitter_.TrimStencil(covers);
  }
  void PopStencil() { blitter_.PopStencil(); }

  ScreenBuffer() = default;

 private:
  struct Entry {
    int id;
    int order;
    Pass pass;
  };
  void Reset(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::vector<Entry> passes_;
  int nextId_ = 1;
  Blitter blitter_;
};

}  // namespace platform
