#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/Texture2D.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

// Counts how often the screen asks it to draw.
class Counted : public Graphic {
  PLATFORM_CLASS("Test.Counted")

 public:
  int* paints = nullptr;
  void Paint(CanvasPainter&) const override { ++*paints; }
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(40, 30);
    root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
  }
  // A graphic of type G, `size`, centred `offset` from its parent's centre.
  template <class G>
  std::shared_ptr<G> Add(const char* name, Vector2 offset, Vector2 size, Color color, GameObject* parent = nullptr) {
    auto object = (parent != nullptr ? parent : root.get())->CreateChild(name);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(offset);
    auto graphic = object->AddComponent<G>();
    graphic->SetColor(color);
    return graphic;
  }
  // The pixel at (x, y) from the bottom-left, read back from the PNG.
  static Rgb FromPng(const DecodedImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
  }

  // A sprite over a texture of `width` × `height` pixels (rows from the top).
  static std::shared_ptr<Sprite> SpriteOf(int width, int height, std::vector<std::uint8_t> rgba,
                                          Sprite::Border border = {}) {
    auto texture = std::make_shared<Texture2D>(width, height);
    EXPECT_TRUE(texture->LoadImage(ImageCodec::EncodePng(width, height, rgba)));
    return Sprite::Create(texture, {}, border);
  }
  static Rgb Byte(const ScreenBuffer& screen, int x, int y) {
    const Color c = screen.Pixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
  }
  static bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1; }

  support::FrameDriver driver;
  std::shared_ptr<GameObject> root;
};

// A blue back, a half-transparent red left half, a mask window showing a
// white child only inside it, a yellow "I" in the bitmap font, and a sprite
// with a transparent texel, compared pixel by pixel through the PNG.
TEST_F(ScreenTest, ASmallScreenDrawsImagesMasksAndTextInOrder) {
  Add<Image>("back", {0, 0}, {40, 30}, {0, 0, 1, 1});
  Add<Image>("half", {-10, 0}, {20, 30}, {1, 0, 0, 0.5f});
  auto window = Add<Image>("window", {10, 5}, {10, 10}, {0, 1, 0, 1});
  window->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  Add<Image>("wide", {0, 0}, {40, 40}, {1, 1, 1, 1}, window->gameObject());
  auto label = Add<Text>("label", {-10, -10}, {12, 12}, {1, 1, 0, 1});
  label->text = "I";
  label->fontSize = 10;
  auto texture = std::make_shared<Texture2D>(2, 1);
  ASSERT_TRUE(texture->LoadImage(ImageCodec::EncodePng(2, 1, std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0, 0, 0})));
  auto chip = Add<Image>("chip", {16, -12}, {4, 2}, {1, 1, 1, 1});
  chip->SetSprite(Sprite::Create(texture));

  const ScreenBuffer* screen = ScreenBuffer::Capture();
  ASSERT_NE(screen, nullptr);
  const auto png = ImageCodec::EncodePng(screen->width(), screen->height(), screen->rgba());
  const auto image = ImageCodec::Decode(png);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 40);
  ASSERT_EQ(image->height, 30);
  struct Point {
    int x, y;
    Rgb expected;
    const char* what;
  };
  const Point points[] = {
      {30, 5, {0, 0, 255}, "the back"},
      {10, 25, {128, 0, 128}, "half red over blue"},
      {30, 20, {255, 255, 255}, "the child inside the mask"},
      {37, 20, {0, 0, 255}, "the child outside the mask, clipped; the mask graphic hidden"},
      {6, 4, {255, 255, 0}, "the stem of the I"},
      {4, 4, {128, 0, 128}, "beside the stem"},
      {34, 2, {0, 255, 0}, "the sprite's opaque texel"},
      {37, 2, {0, 0, 255}, "its transparent one"},
  };
  for (const Point& p : points) {
    const Rgb got = FromPng(*image, p.x, p.y);
    // Blending rounds in 8 bits: a channel may be one off the exact half.
    EXPECT_TRUE(std::abs(got.r - p.expected.r) <= 1 && std::abs(got.g - p.expected.g) <= 1 &&
                std::abs(got.b - p.expected.b) <= 1)
        << p.what << ": " << got.r << "," << got.g << "," << got.b;
  }
}

TEST_F(ScreenTest, GroupsFadeWhatIsUnderThemAndFilledImagesDrawTheirShare) {
  auto panel = Add<Image>("panel", {0, 0}, {40, 30}, {1, 1, 1, 1});
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto bar = Add<Image>("bar", {0, 0}, {40, 30}, {1, 0, 0, 1}, panel->gameObject());
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  const ScreenBuffer* screen = ScreenBuffer::Capture();
  const Color filled = screen->Pixel(5, 15);
  const Color rest = screen->Pixel(30, 15);
  EXPECT_NEAR(filled.r, 0.5f * 0.5f + 0.5f, 0.01f) << "white at half, then red at half";
  EXPECT_NEAR(filled.g, 0.25f, 0.01f);
  EXPECT_NEAR(rest.r, 0.5f, 0.01f);
  EXPECT_NEAR(rest.g, 0.5f, 0.01f);
}

// A mask (pixels 10..30 across, 10..20 up) whose sprite is opaque red on
// its left half and clear on its right; under it a half-white child and a
// nested mask whose sprite is clear on top and faintly opaque below, holding
// a green child. Children land only where both shapes have alpha; the outer
// mask's graphic shows or not by showMaskGraphic.
TEST_F(ScreenTest, AMaskWithASpriteClipsItsChildrenToTheSpritesShape) {
  Add<Image>("back", {0, 0}, {40, 30}, {0, 0, 1, 1});
  auto outer = Add<Image>("outer", {0, 0}, {20, 10}, {1, 1, 1, 1});
  outer->SetSprite(SpriteOf(2, 1, {255, 0, 0, 255, 0, 0, 0, 0}));
  auto outerMask = outer->gameObject()->AddComponent<Mask>();
  Add<Image>("veil", {0, 0}, {40, 30}, {1, 1, 1, 0.5f}, outer->gameObject());
  auto inner = Add<Image>("inner", {0, 0}, {20, 10}, {1, 1, 1, 1}, outer->gameObject());
  inner->SetSprite(SpriteOf(1, 2, {0, 0, 0, 0, 0, 0, 0, 40}));
  inner->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  Add<Image>("green", {0, 0}, {40, 30}, {0, 1, 0, 1}, inner->gameObject());

  struct Point {
    int x, y;
    Rgb shown, hidden;  // with the outer mask's graphic shown, and hidden
    const char* what;
  };
  const Point points[] = {
      {12, 12, {0, 255, 0}, {0, 255, 0}, "inside both shapes"},
      {12, 18, {255, 128, 128}, {128, 128, 255}, "inside the outer shape only: the veil over the mask or the back"},
      {25, 12, {0, 0, 255}, {0, 0, 255}, "inside the rectangles, outside the shapes"},
      {5, 5, {0, 0, 255}, {0, 0, 255}, "outside the rectangles"},
  };
  for (const bool show : {true, false}) {
    outerMask->showMaskGraphic = show;
    const ScreenBuffer* screen = ScreenBuffer::Capture();
    for (const Point& p : points) {
      const Rgb got = Byte(*screen, p.x, p.y);
      EXPECT_TRUE(Near(got, show ? p.shown : p.hidden))
          << p.what << (show ? " (shown)" : " (hidden)") << ": " << got.r << "," << got.g << "," << got.b;
    }
  }
}

// Each kind of image over a blue back, its rectangle 10 × 6 pixels from
// (15, 12): sliced keeps the sprite's 1-pixel border (its centre left out
// without fillCenter), tiled repeats the 2 × 1 sprite from the bottom-left,
// a radial fill of half from the bottom, clockwise, covers the left half.
TEST_F(ScreenTest, SlicedTiledAndRadialImagesDrawTheirShapes) {
  Add<Image>("back", {0, 0}, {40, 30}, {0, 0, 1, 1});
  std::vector<std::uint8_t> grid;  // 3 × 3, red 10, 30, ... 170 from the top-left
  for (int i = 0; i < 9; ++i) grid.insert(grid.end(), {static_cast<std::uint8_t>(10 + 20 * i), 0, 0, 255});
  const auto sliced = SpriteOf(3, 3, grid, {1, 1, 1, 1});
  const auto stripes = SpriteOf(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  struct Point {
    int x, y;
    Rgb expected;
  };
  struct Case {
    const char* what;
    std::function<void(Image&)> set;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"sliced",
       [&](Image& i) {
         i.SetSprite(sliced);
         i.type = Image::Type::Sliced;
       },
       {{15, 17, {10, 0, 0}}, {24, 17, {50, 0, 0}}, {18, 17, {30, 0, 0}}, {15, 14, {70, 0, 0}},
        {20, 14, {90, 0, 0}}, {24, 12, {170, 0, 0}}, {20, 12, {150, 0, 0}}}},
      {"sliced, hollow",
       [&](Image& i) {
         i.SetSprite(sliced);
         i.type = Image::Type::Sliced;
         i.fillCenter = false;
       },
       {{15, 17, {10, 0, 0}}, {20, 14, {0, 0, 255}}, {24, 14, {110, 0, 0}}}},
      {"tiled",
       [&](Image& i) {
         i.SetSprite(stripes);
         i.type = Image::Type::Tiled;
       },
       {{15, 12, {255, 0, 0}}, {16, 17, {0, 255, 0}}, {21, 14, {255, 0, 0}}, {24, 12, {0, 255, 0}}}},
      {"radial fill",
       [&](Image& i) {
         i.type = Image::Type::Filled;
         i.fillMethod = Image::FillMethod::Radial360;
         i.fillOrigin = 0;
         i.SetFillAmount(0.5f);
       },
       {{16, 15, {255, 255, 255}}, {23, 15, {0, 0, 255}}, {16, 12, {255, 255, 255}}, {23, 17, {0, 0, 255}}}},
  };
  for (const Case& c : cases) {
    auto image = Add<Image>("image", {0, 0}, {10, 6}, {1, 1, 1, 1});
    c.set(*image);
    const ScreenBuffer* screen = ScreenBuffer::Capture();
    for (const Point& p : c.points) {
      const Rgb got = Byte(*screen, p.x, p.y);
      EXPECT_TRUE(Near(got, p.expected)) << c.what << " at " << p.x << "," << p.y << ": " << got.r << "," << got.g << ","
                                         << got.b;
    }
    image->gameObject()->SetActive(false);
  }
}

TEST_F(ScreenTest, FramesNobodyReadsDrawNothing) {
  int paints = 0;
  auto counted = Add<Counted>("counted", {0, 0}, {10, 10}, {1, 1, 1, 1});
  counted->paints = &paints;
  driver.steps(5);
  EXPECT_EQ(paints, 0);
  ScreenBuffer::Capture();
  EXPECT_EQ(paints, 1);
}

}  // namespace
}  // namespace platform
