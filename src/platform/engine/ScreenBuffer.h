#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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
  // Lays `color` over the pixel at (x, y) (from the bottom-left) by its alpha.
  void Blend(int x, int y, Color color);
  // The bytes of the pixel at (0, y) (from the bottom), the row's pixels
  // following it; y must lie on the screen.
  std::uint8_t* Row(int y) {
    return &rgba_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) * 4];
  }
  // The same as Blend for 8-bit red, green, blue and alpha, for a pass's
  // inner loops, onto the pixel's bytes.
  static void BlendBytes(std::uint8_t* at, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (a == 0) return;
    if (a == 255) {
      at[0] = r;
      at[1] = g;
      at[2] = b;
      at[3] = 255;
      return;
    }
    const unsigned keep = 255u - a;
    at[0] = static_cast<std::uint8_t>((r * a + at[0] * keep + 127) / 255);
    at[1] = static_cast<std::uint8_t>((g * a + at[1] * keep + 127) / 255);
    at[2] = static_cast<std::uint8_t>((b * a + at[2] * keep + 127) / 255);
    at[3] = static_cast<std::uint8_t>(a + (at[3] * keep + 127) / 255);
  }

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
};

}  // namespace platform
