#include "platform/gui/Gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Screen.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using platform::Gui;
using platform::Rect;

class Drawer final : public platform::GuiDrawer {
 public:
  explicit Drawer(std::function<void()> draw) : draw_(std::move(draw)) {}
  void OnGUI() override { draw_(); }

 private:
  std::function<void()> draw_;
};

TEST(GuiTest, ScreenSizeIsPerEngineWithDefaults) {
  EXPECT_EQ(platform::Screen::width(), 1280);  // no engine
  {
    support::FrameDriver driver;
    EXPECT_EQ(platform::Screen::height(), 720);
    platform::Screen::SetResolution(640, 480);
    EXPECT_EQ(platform::Screen::width(), 640);
    EXPECT_EQ(platform::Screen::height(), 480);
  }
  support::FrameDriver fresh;
  EXPECT_EQ(platform::Screen::width(), 1280);
}

TEST(GuiTest, ClicksPressTheFirstButtonUnderThemOnce) {
  support::FrameDriver driver;
  std::vector<std::string> pressed;
  auto drawer = std::make_shared<Drawer>([&] {
    if (Gui::Button(Rect{0, 0, 10, 10}, "a")) pressed.push_back("a");
    if (Gui::Button(Rect{5, 5, 10, 10}, "b")) pressed.push_back("b");  // overlaps a
    Gui::Label(Rect{0, 20, 100, 20}, "text");
  });
  Gui::AddDrawer(drawer);

  driver.step();
  EXPECT_TRUE(pressed.empty());
  const auto drawn = Gui::Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].kind, platform::GuiDrawn::Kind::Button);
  EXPECT_EQ(drawn[2].kind, platform::GuiDrawn::Kind::Label);
  EXPECT_EQ(drawn[2].text, "text");

  Gui::QueueClick({6, 6});     // inside both: a takes it
  Gui::QueueClick({14, 14});   // only b
  Gui::QueueClick({10, 0});    // right edge of a is outside
  driver.step();
  EXPECT_EQ(pressed, (std::vector<std::string>{"a", "b"}));
  driver.step();  // clicks do not linger into later passes
  EXPECT_EQ(pressed.size(), 2u);
}

TEST(GuiTest, DrawersRunInOrderAndStopWhenRemovedOrGone) {
  support::FrameDriver driver;
  std::vector<int> calls;
  auto first = std::make_shared<Drawer>([&] { calls.push_back(1); });
  auto second = std::make_shared<Drawer>([&] { calls.push_back(2); });
  auto third = std::make_shared<Drawer>([&] { calls.push_back(3); });
  Gui::AddDrawer(first);
  Gui::AddDrawer(second);
  Gui::AddDrawer(third);
  Gui::AddDrawer(second);  // once only
  driver.step();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

  calls.clear();
  Gui::RemoveDrawer(second.get());
  third.reset();  // held weakly
  driver.step();
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(GuiTest, ADrawerThatThrowsIsLoggedAndOthersStillDraw) {
  support::FrameDriver driver;
  support::LogCapture log;
  int drawn = 0;
  auto bad = std::make_shared<Drawer>([] { throw std::runtime_error("boom"); });
  auto good = std::make_shared<Drawer>([&] { ++drawn; });
  Gui::AddDrawer(bad);
  Gui::AddDrawer(good);
  driver.step();
  EXPECT_EQ(drawn, 1);
  EXPECT_TRUE(log.Has("OnGUI failed: boom"));
}

TEST(GuiTest, ADrawerMayRemoveALaterOne) {
  support::FrameDriver driver;
  std::vector<int> calls;
  std::shared_ptr<Drawer> second;
  auto first = std::make_shared<Drawer>([&] {
    calls.push_back(1);
    Gui::RemoveDrawer(second.get());
  });
  second = std::make_shared<Drawer>([&] { calls.push_back(2); });
  Gui::AddDrawer(first);
  Gui::AddDrawer(second);
  driver.step();
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

}  // namespace
