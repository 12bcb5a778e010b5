/*
 * Checks the roulette classes as Lua scripts see them: choosing a spin, being told its duration,
 * failing on an unknown number, and the helper functions. The fixture builds a table with ball,
 * wheel and result manager, plus a behaviour whose script records the duration it is told. Each
 * test then runs a chunk and compares the returned values with the state of the C++ objects. The
 * current track description and the wheel offset are static, so the fixture puts them back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "RouletteAssets.h"
#include "games/Ball.h"
#include "games/RouletteResultManager.h"
#include "games/RouletteTools.h"
#include "games/Wheel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "script/KX_LuaBehaviour.h"
#include "support/ScriptFixture.h"

namespace {

using platform::Value;

// The table's scripts: the behaviour on "RouletteUI(Clone)" hears the
// duration, and a chunk plays the server's number.
class RouletteScriptTest : public scripttest::ScriptFixture {
 protected:
  // The order matters: the track assets must be registered before the frame step in which the
  // manager first runs and loads them, the script must be on disk before DoFile asks for it, and
  // the wheel type must be set before that first run.
  RouletteScriptTest() {
    roulettetest::RegisterShippedTracks();
    platform::Time::SetFixedDeltaTime(1.0 / 60);
    scripttest::WriteScript(data() / "lua" / "rouletteui.lua", R"(
      local ui = {}
      function ui.BackDuration(d) ui.told = d end
      return ui
    )");
    // Points script loading at the test's own data folder, where rouletteui.lua has just been
    // written.
    API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
    StartEnv();
    auto table = platform::GameObject::Create("RouletteTable");
    table->CreateChild("Ball")->AddComponent<Ball>();
    table->CreateChild("Wheel")->AddComponent<Wheel>();
    manager = table->AddComponent<RouletteResultManager>();
    manager->_RouType = RouletteType::European;
    ui = platform::GameObject::Create("RouletteUI(Clone)")->AddComponent<KX_LuaBehaviour>();
    ui->DoFile("rouletteui");
    frames.step();
  }
  ~RouletteScriptTest() override {
    RouletteTools::CurrentTrackDesc = nullptr;
    Wheel::_addTime = 3;
  }
  std::shared_ptr<RouletteResultManager> manager;
  std::shared_ptr<KX_LuaBehaviour> ui;
};

TEST_F(RouletteScriptTest, AScriptPlaysTheNumberReadsTheDurationAndCopiesTheChoice) {
  const platform::LuaResult result = Run(R"(
    local rm = RouletteResultManager._instance
    local played = rm:ToPlayBallAnimal("17", 17, false)
    -- The wheel reads the tools' description at every step: the scripts copy the choice.
    RouletteTools.CurrentTrackDesc = rm.CurrentTrackDesc
    return played, rm.CurrentTrackDesc.Track.AnimationDuration, Wheel._addTime,
           RouletteTools.CurrentTrackDesc == rm.CurrentTrackDesc, RouletteTools.GetTrackKey(BallType.B18)
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], Value(true));
  // At a total time of 17 nothing is deducted, so the duration told equals the whole animation.
  // With 20 it would be 3 s less.
  EXPECT_NEAR(ui->table->Get("told").AsDouble(), values[1].AsDouble(), 1e-6) << "the duration the scripts were told";
  EXPECT_EQ(values[2].AsDouble(), -6) << "17's wheel offset";
  EXPECT_EQ(values[3], Value(true));
  EXPECT_EQ(values[4], Value("BB18"));
  // These compare pointers, so the script's assignment must have passed on the manager's own
  // description and not a copy.
  EXPECT_EQ(RouletteTools::CurrentTrackDesc, manager->CurrentTrackDesc);
  EXPECT_EQ(manager->CurrentTrackDesc, manager->TrackAnimation()->Tracks()[5]) << "magic 5";
}

TEST_F(RouletteScriptTest, ANumberTheWheelDoesNotKnowIsAnErrorTheScriptSees) {
  const auto before = manager->CurrentTrackDesc;
  // The European wheel has no "00". The others show that the text must match exactly: a trailing
  // space is enough to refuse "36 ", and so is an empty string.
  for (const char* number : {"00", "36 ", "", "x"}) {
    SCOPED_TRACE(number);
    const platform::LuaResult result =
        Run(std::string("return RouletteResultManager._instance:ToPlayBallAnimal('") + number + "', 20, true)");
    EXPECT_EQ(result.first, Value(false));
    EXPECT_TRUE(log.Has(std::string("RouletteResultManager: no spin for the number \"") + number + "\" on this wheel"));
  }
  // The earlier choice, armed on the manager's first run, survives the failed calls.
  EXPECT_EQ(manager->CurrentTrackDesc, before);
  EXPECT_EQ(manager->totalTime, 17) << "the total time keeps its old value";
  EXPECT_TRUE(manager->TrackReverse);
}

TEST_F(RouletteScriptTest, ToolsForTheScripts) {
  // The values come back in the order of the checks below. GetTargetPlatform is read as a
  // property, without a call, and the tick taken inside GetMinusTime cannot lie before now, which
  // was read first.
  const platform::LuaResult result = Run(R"(
    local now = RouletteTools.GetCurrentTime()
    local minus = RouletteTools.GetMinusTime(now)
    local stores = RouletteTools.GetTracks(RouletteType.American)
    return minus._currentTime, minus.m_CurrTick - now, stores.BB21 ~= nil, RouletteTools.GetTargetPlatform,
           RouletteTools.MathfApproximately(1, 1 + 1e-7), Wheel.GetNumberIndexByCellType(Wheel.GetCells(RouletteType.American), CellType.Number00)
  )");
  const platform::ValueList v = result.values();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_GE(v[0].AsDouble(), 0);
  EXPECT_LT(v[0].AsDouble(), 1);
  EXPECT_GE(v[1].AsInt(), 0);
  EXPECT_EQ(v[2], Value(true));
  EXPECT_EQ(v[3], Value("android"));
  EXPECT_EQ(v[4], Value(true));
  EXPECT_EQ(v[5].AsInt(), 37);
  // Children by name: a later equal name replaces the earlier one; by order: all of them.
  auto parent = platform::GameObject::Create("Parent");
  parent->CreateChild("a");
  parent->CreateChild("b");
  auto third = parent->CreateChild("a");
  // Three children but two names: the dictionary keeps the third child under "a", while the plain
  // list still has all three.
  const platform::ValueDict byName = RouletteTools::GetChildObj(parent->transform());
  EXPECT_EQ(byName.Size(), 2u);
  EXPECT_EQ(byName.Get("a").AsObject<platform::GameObject>(), third);
  EXPECT_EQ(RouletteTools::GetNoSortChildObj(parent->transform()).size(), 3u);
}

}  // namespace
