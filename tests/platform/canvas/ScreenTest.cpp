#include <gtest/gtest.h>

#include <cstdlib>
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
