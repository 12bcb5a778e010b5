#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UIFont.h"
#include "platform/atlas/UILabel.h"
#include "platform/atlas/UIPanel.h"
#include "platform/atlas/UIRoot.h"
#include "platform/atlas/UISprite.h"
#include "platform/atlas/UITexture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/engine/Transform.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/Texture2D.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

std::shared_ptr<Texture2D> Picture(int width, int height, std::vector<std::uint8_t> rgba) {
  auto texture = std::make_shared<Texture2D>(width, height);
  EXPECT_TRUE(texture->LoadImage(ImageCodec::EncodePng(width, height, rgba)));
  return texture;
}

std::shared_ptr<GameObject> Child(const char* name, GameObject& parent, Vector3 at = {}) {
  auto object = parent.CreateChild(name);
  object->transform()->SetLocalPosition(at);
  return object;
}

// A 40 × 30 screen and a root 30 units high over it: a unit is a pixel,
// pixel (20, 15) the root's origin.
std::shared_ptr<GameObject> PixelRoot() {
  Screen::SetResolution(40, 30);
  auto rootObject = GameObject::Create("UI Root");
  auto root = rootObject->AddComponent<UIRoot>();
  root->scalingStyle = UIRoot::Scaling::FixedSize;
  root->manualHeight = 30;
  return rootObject;
}

template <class W>
std::shared_ptr<W> Widget(const char* name, GameObject& parent, Vector3 at, int width, int height, Color color,
                          int depth) {
  auto widget = Child(name, parent, at)->AddComponent<W>();
  widget->width = width;
  widget->height = height;
  widget->color = color;
  widget->depth = depth;
  return widget;
}

// A 40 × 30 screen whose root is 30 units high, so a unit is a pixel and
// pixel (20, 15) is the root's origin. The clipping panel comes first in the
// tree but has the higher depth; in the other panel the label comes before
// the background but has the higher depth: drawn in tree order, the
// background would cover both. A child panel at half alpha holds an atlas
// sprite and a label in a bitmap font.
TEST(AtlasPainterTest, PanelsAndWidgetsDrawByDepthClippedTintedAndFaded) {
  support::FrameDriver driver;
  auto rootObject = PixelRoot();

  auto window = Child("window", *rootObject);
  auto clip = window->AddComponent<UIPanel>();
  clip->depth = 1;
  clip->clipping = UIPanel::Clipping::HardClip;
  const float range[4] = {-10, 5, 10, 10};  // pixels 5..15 across, 15..25 up
  std::copy(std::begin(range), std::end(range), clip->clipRange);
  const auto white = Picture(1, 1, {255, 255, 255, 255});
  Widget<UITexture>("wide", *window, {-10, 5, 0}, 20, 20, {1, 1, 1, 1}, 0)->texture = white;

  auto main = Child("main", *rootObject);
  main->AddComponent<UIPanel>();
  auto faded = Child("faded", *main);
  faded->AddComponent<UIPanel>()->alpha = 0.5f;
  auto atlas = std::make_shared<UIAtlas>();
  atlas->texture = Picture(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  atlas->spriteList.push_back({"green", {1, 0, 1, 1}, {1, 0, 1, 1}});
  auto sprite = Widget<UISprite>("chip", *faded, {10, -10, 0}, 6, 6, {1, 1, 1, 1}, 1);  // pixels 27..33, 2..8
  sprite->set_atlas(atlas);
  sprite->set_spriteName("green");
  // The built-in font's "I": a dot a pixel, its stem in column 9, its top bar in row 8.
  Widget<UILabel>("plain", *main, {-10, -9.5f, 0}, 10, 10, {1, 1, 0, 1}, 2)->text = "I";
  Widget<UITexture>("back", *main, {}, 40, 30, {0, 0, 1, 1}, 0)->texture = white;
  auto font = std::make_shared<UIFont>();
  font->texture = Picture(2, 2, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  font->size = 2;
  font->glyphs['x'] = {2, {0, 0, 2, 2}};
  auto label = Widget<UILabel>("fonted", *faded, {10, 5, 0}, 10, 10, {1, 1, 1, 1}, 2);  // pixels 29..31, 19..21
  label->font = font;
  label->text = "x";
  driver.step();

  const ScreenBuffer* screen = ScreenBuffer::Capture();
  ASSERT_NE(screen, nullptr);
  struct Point {
    int x, y;
    Color expected;
    const char* what;
  };
  const Point points[] = {
      {2, 2, {0, 0, 1, 1}, "the back"},
      {10, 20, {1, 1, 1, 1}, "the clipped child inside the clip rectangle, over the back"},
      {17, 20, {0, 0, 1, 1}, "the clipped child right of the clip rectangle"},
      {10, 12, {0, 0, 1, 1}, "the clipped child below the clip rectangle"},
      {30, 5, {0, 0.5f, 0.5f, 1}, "the atlas's green sprite at the panel's half alpha"},
      {9, 6, {1, 1, 0, 1}, "the stem of the I"},
      {8, 6, {0, 0, 1, 1}, "beside the stem"},
      {8, 8, {1, 1, 0, 1}, "the I's top bar"},
      {29, 20, {0.5f, 0, 0.5f, 1}, "the glyph's red texel, faded"},
      {30, 20, {0, 0, 1, 1}, "the glyph's transparent texel"},
  };
  for (const Point& p : points) {
    const Color got = screen->Pixel(p.x, p.y);
    EXPECT_TRUE(std::fabs(got.r - p.expected.r) < 0.01f && std::fabs(got.g - p.expected.g) < 0.01f &&
                std::fabs(got.b - p.expected.b) < 0.01f)
        << p.what << ": " << got.r << "," << got.g << "," << got.b;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// One atlas over a 3 × 3 texture (red 10, 30, ... 170 from the top-left):
// "frame" is all of it with a one-texel border around its inner texel,
// "pair" the top row's first two texels. On a 40 × 30 screen a unit a pixel,
// each sprite 10 × 6 around the origin covers pixels 15..25 across, 12..18 up.
TEST(AtlasPainterTest, SlicedAndTiledSpritesKeepTheirPixelSize) {
  support::FrameDriver driver;
  auto rootObject = PixelRoot();
  std::vector<std::uint8_t> grid;
  for (int i = 0; i < 9; ++i) grid.insert(grid.end(), {static_cast<std::uint8_t>(10 + 20 * i), 0, 0, 255});
  auto atlas = std::make_shared<UIAtlas>();
  atlas->texture = Picture(3, 3, grid);
  atlas->spriteList.push_back({"frame", {0, 0, 3, 3}, {1, 1, 1, 1}});
  atlas->spriteList.push_back({"pair", {0, 0, 2, 1}, {0, 0, 2, 1}});

  struct Point {
    int x, y, red;
  };
  struct Case {
    const char* what;
    bool slicedClass;
    UISprite::Type type;
    bool fillCenter;
    const char* sprite;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"the sliced sprite class", true, UISprite::Type::Sliced, true, "frame",
       {{15, 17, 10}, {24, 17, 50}, {18, 17, 30}, {15, 14, 70}, {20, 14, 90}, {24, 12, 170}}},
      {"a sprite set to sliced, hollow", false, UISprite::Type::Sliced, false, "frame",
       {{15, 17, 10}, {20, 14, 0}, {24, 14, 110}}},
      {"a simple sprite stretches", false, UISprite::Type::Simple, true, "frame", {{15, 17, 10}, {16, 17, 10}, {20, 15, 90}, {24, 12, 170}}},
      {"a tiled sprite", false, UISprite::Type::Tiled, true, "pair", {{15, 12, 10}, {16, 17, 30}, {21, 14, 10}, {24, 12, 30}}},
  };
  for (const Case& c : cases) {
    auto object = Child("sprite", *rootObject);
    std::shared_ptr<UISprite> sprite = c.slicedClass ? object->AddComponent<UISlicedSprite>() : object->AddComponent<UISprite>();
    if (!c.slicedClass) sprite->type = c.type;
    EXPECT_EQ(sprite->type, c.type) << c.what;
    sprite->fillCenter = c.fillCenter;
    sprite->width = 10;
    sprite->height = 6;
    sprite->set_atlas(atlas);
    sprite->set_spriteName(c.sprite);
    driver.step();
    const ScreenBuffer* screen = ScreenBuffer::Capture();
    for (const Point& p : c.points) {
      const Color got = screen->Pixel(p.x, p.y);
      EXPECT_NEAR(got.r * 255, static_cast<float>(p.red), 1.01f) << c.what << " at " << p.x << "," << p.y;
    }
    object->SetActive(false);
  }
}

}  // namespace
}  // namespace platform
