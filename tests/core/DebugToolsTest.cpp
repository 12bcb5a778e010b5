/*
 * Drives the on-screen debug text through real frames. DebugTools::Feed adds a line to a static
 * log and creates the overlay object if none is alive; each frame the overlay then draws a "clean"
 * button and a label with the whole log. The log outlives the overlay, which a scene change
 * destroys. Both are static, so the fixture clears them before and after each test.
 */
#include "core/DebugTools.h"

#include <gtest/gtest.h>

#include "core/DebugTest.h"
#include "core/EmailChecker.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/Gui.h"
#include "platform/engine/Screen.h"
#include "support/FrameDriver.h"

namespace {

using platform::GuiDrawn;
using platform::Rect;

class DebugToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugTools::log.clear();
    DebugTools::obj.reset();
    driver.engine().RegisterScene("Other", [] { platform::GameObject::Create("scenery"); });
  }
  void TearDown() override {
    DebugTools::log.clear();
    DebugTools::obj.reset();
  }
  support::FrameDriver driver;
};

TEST_F(DebugToolsTest, FeedAppendsLinesAndMakesTheOverlayOnce) {
  DebugTools::Feed("first");
  ASSERT_TRUE(DebugTools::obj);
  auto overlay = DebugTools::obj.lock();
  EXPECT_EQ(overlay->name(), "DebugTools");
  EXPECT_NE(overlay->GetComponent<DebugTools>(), nullptr);

  DebugTools::Feed("second");
  EXPECT_EQ(DebugTools::log, "first\n\rsecond\n\r");
  EXPECT_EQ(DebugTools::obj.get(), overlay.get());
}

TEST_F(DebugToolsTest, AfterASceneChangeAFreshOverlayShowsEveryLine) {
  DebugTools::Feed("before");
  // Keeping this pointer stops the old object's memory from being reused, so the later comparison
  // of addresses really tells two overlays apart. It also shows that DebugTools::obj turns false
  // when the object is destroyed, even while something still owns its memory.
  auto old = DebugTools::obj.lock();
  platform::SceneManager::LoadScene("Other");
  driver.step();
  EXPECT_FALSE(old->IsAlive());
  EXPECT_FALSE(DebugTools::obj);

  DebugTools::Feed("after");
  ASSERT_TRUE(DebugTools::obj);
  EXPECT_NE(DebugTools::obj.get(), old.get());
  driver.step();
  const auto drawn = platform::Gui::Drawn();
  ASSERT_EQ(drawn.size(), 2u);  // the destroyed overlay draws no more
  EXPECT_EQ(drawn[1].text, "before\n\rafter\n\r");
}

TEST_F(DebugToolsTest, DrawsCleanButtonAndFullScreenLabel) {
  platform::Screen::SetResolution(800, 600);
  DebugTools::Feed("line");
  driver.step();
  const auto drawn = platform::Gui::Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].kind, GuiDrawn::Kind::Button);
  EXPECT_EQ(drawn[0].text, "clean");
  // The button is placed from the bottom right corner: 800 - 45 = 755 and 600 - 30 = 570.
  EXPECT_EQ(drawn[0].rect, (Rect{755, 570, 40, 24}));
  EXPECT_EQ(drawn[1].kind, GuiDrawn::Kind::Label);
  EXPECT_EQ(drawn[1].rect, (Rect{5, 0, 800, 600}));
  EXPECT_EQ(drawn[1].text, "line\n\r");
}

TEST_F(DebugToolsTest, PressingCleanEmptiesTheText) {
  DebugTools::Feed("one");
  platform::Gui::QueueClick({10, 10});  // on the label, not the button
  driver.step();
  EXPECT_EQ(DebugTools::log, "one\n\r");

  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  // One pixel inside the button's top left corner, worked out from the current screen size.
  platform::Gui::QueueClick({w - 45 + 1, h - 30 + 1});
  driver.step();
  EXPECT_EQ(DebugTools::log, "");
  // The click was used up: later lines stay.
  DebugTools::Feed("two");
  // A click left in the queue would press the button again in this frame and wipe "two".
  driver.step();
  EXPECT_EQ(DebugTools::log, "two\n\r");
}

TEST_F(DebugToolsTest, DisabledOverlayDoesNotDraw) {
  DebugTools::Feed("x");
  DebugTools::obj->GetComponent<DebugTools>()->SetEnabled(false);
  driver.step();
  EXPECT_TRUE(platform::Gui::Drawn().empty());
  DebugTools::obj->GetComponent<DebugTools>()->SetEnabled(true);
  driver.step();
  EXPECT_EQ(platform::Gui::Drawn().size(), 2u);
}

TEST_F(DebugToolsTest, EmptyComponentsSitOnObjects) {
  auto object = platform::GameObject::Create("holder");
  EXPECT_NE(object->AddComponent<DebugTest>(), nullptr);
  EXPECT_NE(object->AddComponent<EmailChecker>(), nullptr);
  driver.steps(2);
  EXPECT_NE(object->GetComponent("EmailChecker"), nullptr);
  EXPECT_NE(object->GetComponent("DebugTest"), nullptr);
}

}  // namespace
