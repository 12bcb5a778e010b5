#include <gtest/gtest.h>

#include <memory>

#include "core/FrameDelayCall.h"
#include "platform/atlas/UIRoot.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "shell/Base.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "ui/CANV_RootHelper.h"
#include "ui/CameraHelperCanv.h"
#include "ui/ScreenFitters.h"
#include "ui/ScreenTools.h"
#include "ui/UIRootHelpers.h"

using platform::GameObject;
using platform::Screen;

namespace {

class ScreenFittingTest : public ::testing::Test {
 protected:
  ~ScreenFittingTest() override {
    Base::IOS_IPAD = false;
    Base::IOS_IPHONE = false;
  }
  support::FrameDriver driver;
};

struct HeightCase {
  int width;
  int height;
  int bj;      // BJUIRootHelper
  int older;   // UIRootHelper1 on neither an iPhone nor an iPad
};

TEST_F(ScreenFittingTest, RootHeightByScreenShape) {
  const HeightCase cases[] = {
      {1024, 768, 768, 768},   // 4:3
      {1136, 640, 640, 640},   // 1.775
      {2340, 1080, 640, 640},  // wider
      {1280, 800, 691, 691},   // between: 690.7
      {960, 640, 640, 640},    // the exact exception
      {1440, 960, 720, 640},   // also 1.5: 719.7 for one, any 1.5 is 640 for the other
      {1000, 800, 792, 792},   // 1.25: narrower than 4:3
  };
  for (const HeightCase& c : cases) {
    Screen::SetResolution(c.width, c.height);
    EXPECT_EQ(BJUIRootHelper::CountManualHeight(), c.bj) << c.width << "x" << c.height;
    EXPECT_EQ(UIRootHelper1::CountManualHeight(), c.older) << c.width << "x" << c.height;
  }
  Screen::SetResolution(1280, 800);
  Base::IOS_IPAD = true;
  EXPECT_EQ(UIRootHelper1::CountManualHeight(), 768);
  Base::IOS_IPHONE = true;  // the iPhone test comes first
  EXPECT_EQ(UIRootHelper1::CountManualHeight(), 640);
}

TEST_F(ScreenFittingTest, RootHelperSetsTheHeightOnCreationAndNextFrameThenLogsAndStops) {
  support::LogCapture log;
  Screen::SetResolution(1024, 768);
  const auto object = GameObject::Create("UI Root");
  const auto root = object->AddComponent<platform::UIRoot>();
  const auto helper = object->AddComponent<BJUIRootHelper>();
  EXPECT_EQ(root->manualHeight, 768);
  EXPECT_EQ(helper->runOnceCount, 1);
  driver.step();
  EXPECT_EQ(helper->runOnceCount, 2);
  EXPECT_FALSE(helper->enabled());
  EXPECT_EQ(log.Count("height:768"), 1);
  Screen::SetResolution(1136, 640);
  driver.step();
  EXPECT_EQ(root->manualHeight, 768);  // stopped
}

TEST_F(ScreenFittingTest, DesignCoordinatesAndTheCanvasScalerMatch) {
  Screen::SetResolution(2048, 1536);
  EXPECT_FLOAT_EQ(ScreenTools::getLocalX(512), 1024);
  EXPECT_FLOAT_EQ(ScreenTools::getLocalY(384), 768);

  const std::pair<std::pair<int, int>, float> cases[] = {
      {{1920, 1080}, 0}, {{2160, 1080}, 1}, {{1800, 1000}, 1}, {{1024, 768}, 0}};
  for (const auto& [size, match] : cases) {
    Screen::SetResolution(size.first, size.second);
    const auto object = GameObject::Create("Canvas");
    const auto scaler = object->AddComponent<platform::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    object->AddComponent<ScreenFitForScaler>();
    driver.step();
    EXPECT_EQ(scaler->matchWidthOrHeight, match) << size.first << "x" << size.second;
  }
}

TEST_F(ScreenFittingTest, TableCameraMovesAlongItsLine) {
  const std::pair<std::pair<int, int>, std::pair<float, float>> cases[] = {
      {{1024, 768}, {214, -467}}, {{2000, 1000}, {-109.0f, 237.9f}}, {{1136, 640}, {0, 0}}};
  for (const auto& [size, moved] : cases) {
    Screen::SetResolution(size.first, size.second);
    const auto camera = GameObject::Create("Camera");
    camera->transform()->SetLocalPosition({40, 946, -1374});
    camera->AddComponent<CameraHelperCanv>();
    driver.step();
    const platform::Vector3 at = camera->transform()->localPosition();
    EXPECT_NEAR(at.y - 946, moved.first, 0.1f) << size.first;
    EXPECT_NEAR(at.z + 1374, moved.second, 0.1f) << size.first;
    EXPECT_EQ(at.x, 40);
  }
}

// A panel rect takes its parent's size whatever its anchors stretch.
TEST_F(ScreenFittingTest, APanelRectTakesItsParentsSizeUnderItsAnchors) {
  const auto parent = GameObject::Create("Frame");
  parent->AddComponent<platform::RectTransform>()->SetSizeDelta({400, 300});
  const auto rect = parent->CreateChild("Panel")->AddComponent<platform::RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 0});
  rect->SetSizeDelta({-50, 20});
  rect->gameObject()->AddComponent<CameraHelperCanv>()->_currentType = CameraHelperCanv::AdaptationType::PanelRect;
  driver.step();
  EXPECT_FLOAT_EQ(rect->rect().width, 400);
  EXPECT_FLOAT_EQ(rect->rect().height, 300);
}

TEST_F(ScreenFittingTest, AdaptorFitsTheDesignWidthAndAgainOnResize) {
  Screen::SetResolution(1136, 640);
  const auto rootObject = GameObject::Create("UI Root");
  rootObject->AddComponent<platform::UIRoot>()->manualHeight = 640;
  const auto object = GameObject::Create("Background");
  const auto adaptor = object->AddComponent<ScreenAdaptor>();
  adaptor->manualWidth = 1136;
  adaptor->style = ScreenAdaptor::ImageStyle::KEEP_SCALE;
  driver.step();
  EXPECT_NEAR(object->transform()->localScale().x, 1.0f, 1e-5f);
  Screen::SetResolution(1024, 768);  // 4:3 is narrower: 853.3 of 1136 units
  driver.step();
  EXPECT_TRUE(adaptor->orintationChanged);
  EXPECT_NEAR(object->transform()->localScale().y, (1024.0f / (768.0f / 640.0f)) / 1136.0f, 1e-5f);
}

TEST_F(ScreenFittingTest, RootCanvasIsMeasuredThreeTicksLaterAndASecondHelperGoes) {
  const auto kxgui = GameObject::Create("KXGUI");
  kxgui->AddComponent<platform::RectTransform>()->SetSizeDelta({1136, 640});
  const auto first = GameObject::Create("Helper")->AddComponent<CANV_RootHelper>();
  EXPECT_EQ(CANV_RootHelper::intance.get(), first.get());
  driver.step();
  EXPECT_EQ(CANV_RootHelper::HightRate(), 0.0f);  // not yet read
  driver.steps(4);
  EXPECT_FLOAT_EQ(first->mRootHight, 640);
  EXPECT_FLOAT_EQ(first->mRootWidth, 1136);
  EXPECT_FLOAT_EQ(CANV_RootHelper::HightRate(), 1.0f);

  const auto second = GameObject::Create("Later")->AddComponent<CANV_RootHelper>();
  driver.step();
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(CANV_RootHelper::intance.get(), first.get());
  platform::Object::Destroy(first->gameObject());
  driver.step();
  EXPECT_EQ(CANV_RootHelper::HightRate(), 0.0f);
}

}  // namespace
