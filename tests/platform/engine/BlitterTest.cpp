#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Blitter.h"
#include "platform/engine/NineSlice.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

struct Rgba {
  int r, g, b, a;
};

// Draws the screen once with `draw` as its only pass.
const ScreenBuffer& DrawOnce(int width, int height, const std::function<void(ScreenBuffer&)>& draw) {
  Screen::SetResolution(width, height);
  const int pass = ScreenBuffer::AddPass(0, draw);
  const ScreenBuffer* screen = ScreenBuffer::Capture();
  ScreenBuffer::RemovePass(pass);
  return *screen;
}

// The bytes of pixel (x, y) from the bottom-left.
Rgba At(const ScreenBuffer& screen, int x, int y) {
  const std::size_t at =
      (static_cast<std::size_t>(screen.height() - 1 - y) * static_cast<std::size_t>(screen.width()) + static_cast<std::size_t>(x)) * 4;
  const auto& bytes = screen.rgba();
  return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

Rect Whole(int width, int height) { return {0, 0, static_cast<float>(width), static_cast<float>(height)}; }

// One texel per pixel of a 16 × 16 screen: every alpha step of 17 against
// channel values spread over the range, over a screen first painted with
// other values; each result within one step of the exact blend, tinted or not.
TEST(BlitterTest, BlendsWithinOneStepOfExactForEveryTinting) {
  support::FrameDriver driver;
  constexpr int kSide = 16;
  std::vector<std::uint8_t> under(kSide * kSide * 4), over(kSide * kSide * 4);
  for (int i = 0; i < kSide * kSide; ++i) {
    const auto at = static_cast<std::size_t>(i) * 4;
    under[at] = static_cast<std::uint8_t>(i * 7);
    under[at + 1] = static_cast<std::uint8_t>(255 - i);
    under[at + 2] = static_cast<std::uint8_t>(i * 13);
    under[at + 3] = static_cast<std::uint8_t>(i % 3 == 0 ? 255 : i * 5);
    over[at] = static_cast<std::uint8_t>(i * 11);
    over[at + 1] = static_cast<std::uint8_t>(i * 3);
    over[at + 2] = static_cast<std::uint8_t>(255 - i * 2);
    over[at + 3] = static_cast<std::uint8_t>((i % 16) * 17);
  }
  const Texels front{over.data(), kSide, kSide, false, false};
  const Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 0.6f}, {0.5f, 1, 0.25f, 0.8f}};
  for (const Color tint : tints) {
    const ScreenBuffer& screen = DrawOnce(kSide, kSide, [&](ScreenBuffer& s) {
      // Opaque under-colours first (a copy), then the blend.
      std::vector<std::uint8_t> opaque = under;
      for (std::size_t at = 3; at < opaque.size(); at += 4) opaque[at] = 255;
      const Texels solid{opaque.data(), kSide, kSide, true, false};
      s.Draw({Whole(kSide, kSide), Whole(kSide, kSide), &solid, Whole(kSide, kSide)});
      s.Draw({Whole(kSide, kSide), Whole(kSide, kSide), &front, Whole(kSide, kSide), {}, tint});
    });
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const auto at = static_cast<std::size_t>((kSide - 1 - y) * kSide + x) * 4;
        const float a = over[at + 3] / 255.0f * tint.a;
        const float channels[3] = {tint.r, tint.g, tint.b};
        const Rgba got = At(screen, x, y);
        const int gotChannels[3] = {got.r, got.g, got.b};
        for (int c = 0; c < 3; ++c) {
          const float exact = over[at + c] * channels[c] * a + under[at + c] * (1 - a);
          EXPECT_LE(std::fabs(static_cast<float>(gotChannels[c]) - exact), 1.01f)
              << "pixel " << x << "," << y << " channel " << c << " tint alpha " << tint.a;
        }
        EXPECT_EQ(got.a, 255) << "over an opaque screen the alpha stays opaque";
      }
    }
  }
}

// A 4 × 4 screen: the first layer marks the left half (one texel of alpha 1
// counts), the nested one the bottom half, so a white rectangle drawn under
// both lands only on the bottom-left quarter; after both are popped a
// drawing reaches everywhere again.
TEST(BlitterTest, NestedStencilsKeepDrawingToThePixelsBothMark) {
  support::FrameDriver driver;
  const std::vector<std::uint8_t> leftHalf{9, 9, 9, 1, 0, 0, 0, 0};     // 2 × 1: faint, then clear
  const std::vector<std::uint8_t> bottomHalf{0, 0, 0, 0, 9, 9, 9, 255};  // 1 × 2: clear top, opaque bottom
  const Texels left{leftHalf.data(), 2, 1, false, false};
  const Texels bottom{bottomHalf.data(), 1, 2, false, false};
  const ScreenBuffer& screen = DrawOnce(4, 4, [&](ScreenBuffer& s) {
    s.PushStencil(Whole(4, 4));
    s.DrawStencil({Whole(4, 4), Whole(4, 4), &left, {0, 0, 2, 1}});
    s.PushStencil(Whole(4, 4));
    s.DrawStencil({Whole(4, 4), Whole(4, 4), &bottom, {0, 0, 1, 2}});
    s.Draw({Whole(4, 4), Whole(4, 4), nullptr, {}, {}, {1, 1, 1, 1}});
    s.PopStencil();
    s.PopStencil();
    s.Draw({{3, 3, 1, 1}, Whole(4, 4), nullptr, {}, {}, {1, 0, 0, 1}});
  });
  struct Point {
    int x, y;
    int r, g;
  };
  const Point points[] = {{0, 0, 255, 255}, {1, 1, 255, 255}, {2, 0, 0, 0}, {0, 2, 0, 0}, {2, 2, 0, 0}, {3, 3, 255, 0}};
  for (const Point& p : points) {
    const Rgba got = At(screen, p.x, p.y);
    EXPECT_EQ(got.r, p.r) << p.x << "," << p.y;
    EXPECT_EQ(got.g, p.g) << p.x << "," << p.y;
  }
}

// A 2 × 2 texture (red, green over blue, white) drawn two ways on a 5 × 4
// screen: stretched twice its size, and tiled at 2 × 2 from the bottom-left
// so the last column starts a new tile and is cut short.
TEST(BlitterTest, StretchesAndTilesByTheNearestTexel) {
  support::FrameDriver driver;
  const std::vector<std::uint8_t> texels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const Texels quad{texels.data(), 2, 2, true, false};
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  struct Case {
    const char* what;
    Blit blit;
    std::vector<Rgba> rows;  // expected, top row first, 5 pixels a row
  };
  const Case cases[] = {
      {"stretched", {{0, 0, 4, 4}, Whole(5, 4), &quad, {0, 0, 2, 2}},
       {red, red, green, green, {0, 0, 0, 255}, red, red, green, green, {0, 0, 0, 255},
        blue, blue, white, white, {0, 0, 0, 255}, blue, blue, white, white, {0, 0, 0, 255}}},
      {"tiled", {Whole(5, 4), Whole(5, 4), &quad, {0, 0, 2, 2}, {2, 2}},
       {red, green, red, green, red, blue, white, blue, white, blue,
        red, green, red, green, red, blue, white, blue, white, blue}},
  };
  for (const Case& c : cases) {
    const ScreenBuffer& screen = DrawOnce(5, 4, [&](ScreenBuffer& s) { s.Draw(c.blit); });
    for (int i = 0; i < 20; ++i) {
      const Rgba got = At(screen, i % 5, 3 - i / 5);
      const Rgba& want = c.rows[static_cast<std::size_t>(i)];
      EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
          << c.what << " pixel " << i % 5 << "," << 3 - i / 5 << ": " << got.r << "," << got.g << "," << got.b;
    }
  }
}

// A 3 × 3 texture with a border of one texel, sliced over a 5 × 4 screen:
// corners keep one pixel, edges stretch along, the centre both ways (or is
// left out); an area narrower than its borders shares it between them.
TEST(BlitterTest, NineSlicesKeepCornersAndStretchTheRest) {
  support::FrameDriver driver;
  std::vector<std::uint8_t> texels;
  for (int i = 0; i < 9; ++i) texels.insert(texels.end(), {static_cast<std::uint8_t>(10 + 20 * i), 0, 0, 255});
  const Texels grid{texels.data(), 3, 3, true, false};
  struct Case {
    const char* what;
    Rect area;
    bool fillCenter;
    std::vector<int> rows;  // the red of each pixel, top row first, 5 a row (0: not drawn)
  };
  const Case cases[] = {
      {"filled", Whole(5, 4), true, {10, 30, 30, 30, 50, 70, 90, 90, 90, 110, 70, 90, 90, 90, 110, 130, 150, 150, 150, 170}},
      {"hollow", Whole(5, 4), false, {10, 30, 30, 30, 50, 70, 0, 0, 0, 110, 70, 0, 0, 0, 110, 130, 150, 150, 150, 170}},
      // Half a pixel each: the pixel's centre lies on the right one's edge.
      {"narrow", {0, 0, 1, 4}, true, {50, 0, 0, 0, 0, 110, 0, 0, 0, 0, 110, 0, 0, 0, 0, 170, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ScreenBuffer& screen = DrawOnce(5, 4, [&](ScreenBuffer& s) {
      for (const Blit& cell : NineSlice({c.area, Whole(5, 4), &grid, {0, 0, 3, 3}}, {1, 1, 1, 1}, {1, 1}, c.fillCenter)) {
        s.Draw(cell);
      }
    });
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(At(screen, i % 5, 3 - i / 5).r, c.rows[static_cast<std::size_t>(i)]) << c.what << " pixel " << i % 5 << "," << 3 - i / 5;
    }
  }
}

}  // namespace
}  // namespace platform
