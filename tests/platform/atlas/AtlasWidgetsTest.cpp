#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/atlas/UIFont.h"
#include "platform/atlas/UILabel.h"
#include "platform/atlas/UIPanel.h"
#include "platform/atlas/UIRoot.h"
#include "platform/atlas/UISprite.h"
#include "platform/atlas/UITexture.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/media/Texture2D.h"
#include "support/FrameDriver.h"

using platform::GameObject;
using platform::UIRoot;

namespace {

class AtlasWidgetsTest : public ::testing::Test {
 protected:
  std::shared_ptr<GameObject> Child(const char* name, const std::shared_ptr<GameObject>& parent) {
    auto object = GameObject::Create(name);
    object->transform()->SetParent(parent->transform(), false);
    return object;
  }

  support::FrameDriver driver;
};

// Counts the resize notices it hears.
class ResizeCounter : public platform::Behaviour {
  PLATFORM_CLASS("Tests.ResizeCounter")
};

TEST_F(AtlasWidgetsTest, RootHeightFixedOrPixelPerfectAndItsScale) {
  platform::Screen::SetResolution(1024, 768);
  const auto root = GameObject::Create("UI Root")->AddComponent<UIRoot>();
  root->manualHeight = 640;
  EXPECT_EQ(root->activeHeight(), 640);
  EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), 640.0f / 768.0f);
  driver.step();
  EXPECT_FLOAT_EQ(root->transform()->localScale().y, 2.0f / 640.0f);

  root->scalingStyle = UIRoot::Scaling::PixelPerfect;
  EXPECT_EQ(root->activeHeight(), 768);
  root->maximumHeight = 700;
  EXPECT_EQ(root->activeHeight(), 700);
  platform::Screen::SetResolution(400, 200);
  EXPECT_EQ(root->activeHeight(), 320);  // the minimum
  EXPECT_EQ(UIRoot::list(), std::vector<UIRoot*>{root.get()});
  root->SetEnabled(false);
  EXPECT_TRUE(UIRoot::list().empty());
}

TEST_F(AtlasWidgetsTest, ScreenResizesAreReportedOnceEachUntilTheListenerGoes) {
  GameObject::Create("UI Root")->AddComponent<UIRoot>();
  const auto owner = GameObject::Create("Listener")->AddComponent<ResizeCounter>();
  int heard = 0;
  UIRoot::AddResizeListener(owner, UIRoot::OnResize([&] { ++heard; }));
  driver.steps(2);
  EXPECT_EQ(heard, 0);  // the first size seen is no resize
  platform::Screen::SetResolution(800, 600);
  driver.steps(3);
  EXPECT_EQ(heard, 1);
  platform::Object::Destroy(owner->gameObject());
  driver.step();
  platform::Screen::SetResolution(1136, 640);
  driver.step();
  EXPECT_EQ(heard, 1);
}

TEST_F(AtlasWidgetsTest, PanelsMultiplyAlphaAndClip) {
  const auto outer = GameObject::Create("Outer");
  const auto outerPanel = outer->AddComponent<platform::UIPanel>();
  outerPanel->alpha = 0.5f;
  const auto inner = Child("Inner", outer);
  const auto innerPanel = inner->AddComponent<platform::UIPanel>();
  innerPanel->alpha = 0.5f;
  const auto sprite = Child("Sprite", inner)->AddComponent<platform::UISprite>();
  sprite->set_alpha(0.8f);
  EXPECT_EQ(sprite->panel(), innerPanel.get());
  EXPECT_FLOAT_EQ(sprite->finalAlpha(), 0.2f);

  innerPanel->clipping = platform::UIPanel::Clipping::SoftClip;
  innerPanel->clipRange[0] = 100;
  innerPanel->clipRange[1] = 0;
  innerPanel->clipRange[2] = 200;
  innerPanel->clipRange[3] = 100;
  EXPECT_EQ(innerPanel->clipRect(), (platform::Rect{0, -50, 200, 100}));
  EXPECT_TRUE(innerPanel->IsVisible({150, 40, 0}));
  EXPECT_FALSE(innerPanel->IsVisible({-10, 0, 0}));
  EXPECT_FALSE(innerPanel->IsVisible({100, 60, 0}));
  inner->transform()->SetLocalPosition({50, 0, 0});  // the rectangle moves with its panel
  EXPECT_TRUE(innerPanel->IsVisible({240, 0, 0}));
  EXPECT_FALSE(innerPanel->IsVisible({40, 0, 0}));

  outerPanel->clipping = platform::UIPanel::Clipping::HardClip;  // an outer clip narrows it
  outerPanel->clipRange[2] = 200;
  EXPECT_FALSE(innerPanel->IsVisible({150, 0, 0}));
  EXPECT_TRUE(innerPanel->IsVisible({80, 0, 0}));
}

TEST_F(AtlasWidgetsTest, SpritesByNameAndTextures) {
  auto atlas = std::make_shared<platform::UIAtlas>();
  atlas->spriteList.push_back({"button", {0, 0, 64, 32}, {8, 8, 48, 16}});
  const auto sprite = GameObject::Create("Sprite")->AddComponent<platform::UISprite>();
  sprite->set_spriteName("button");
  EXPECT_EQ(sprite->GetAtlasSprite(), nullptr);  // no atlas yet
  sprite->set_atlas(atlas);
  ASSERT_NE(sprite->GetAtlasSprite(), nullptr);
  sprite->MakePixelPerfect();
  EXPECT_EQ(sprite->width, 64);
  EXPECT_EQ(sprite->height, 32);
  sprite->set_spriteName("missing");
  EXPECT_EQ(sprite->GetAtlasSprite(), nullptr);

  const auto texture = GameObject::Create("Texture")->AddComponent<platform::UITexture>();
  texture->texture = std::make_shared<platform::Texture2D>(40, 30);
  texture->uvRect = {0, 0, 0.5f, 1};
  texture->MakePixelPerfect();
  EXPECT_EQ(texture->width, 20);
  EXPECT_EQ(texture->height, 30);
  EXPECT_EQ(texture->mainTexture(), texture->texture.get());
}

TEST_F(AtlasWidgetsTest, LabelsWrapToTheirLineWidthInTheirFont) {
  auto font = std::make_shared<platform::UIFont>();
  font->size = 10;
  for (char32_t c : std::u32string(U"abcdefghijklmnopqrstuvwxyz ")) font->glyphs[c] = {10, {}};
  font->glyphs[U'字'] = {20, {}};
  const auto label = GameObject::Create("Label")->AddComponent<platform::UILabel>();
  label->text = "one two three";
  EXPECT_EQ(label->processedText(), "one two three");  // no font: as written
  label->font = font;
  struct Case {
    const char* text;
    int lineWidth;
    int maxLines;
    const char* wrapped;
  };
  const Case cases[] = {
      {"one two three", 0, 0, "one two three"},
      {"one two three", 70, 0, "one two\nthree"},
      {"one two three", 50, 0, "one\ntwo\nthree"},
      {"one two three", 50, 2, "one\ntwo"},
      {"one two three", 30, 0, "one\ntwo\nthr\nee"},
      {"abcdefgh", 30, 0, "abc\ndef\ngh"},  // a word wider than a line breaks between letters
      {"ab\ncd ef", 50, 0, "ab\ncd ef"},     // the text's own breaks stay
      {"字字字", 40, 0, "字字\n字"},
  };
  for (const Case& c : cases) {
    label->text = c.text;
    label->lineWidth = c.lineWidth;
    label->maxLineCount = c.maxLines;
    EXPECT_EQ(label->processedText(), c.wrapped) << c.text << " in " << c.lineWidth;
  }
  label->text = "one two three";
  label->lineWidth = 70;
  label->maxLineCount = 0;
  EXPECT_EQ(label->printedSize(), (platform::Vector2{70, 20}));
  font->spacingY = 2;
  EXPECT_EQ(label->printedSize(), (platform::Vector2{70, 22}));
  EXPECT_EQ(font->Width("\xff"), 0);  // not UTF-8
}

}  // namespace
