#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/ScriptFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "script/YoTimer.h"

namespace {

class YoTimerTest : public scripttest::ScriptFixture {
 protected:
  YoTimerTest() {
    LuaYoTimer::TimerList.clear();
    YoTimer::gid = 0;
    StartEnv();
  }
  ~YoTimerTest() override { LuaYoTimer::TimerList.clear(); }

  std::string Text(std::string_view name) { return API::env()->Get(name).AsText(); }
};

// Each row: a script that adds timers into "fired", frames of 30 ms, and what
// "fired" holds afterwards, with the timers left in the list.
struct TimerCase {
  const char* name;
  const char* script;
  int frames;
  const char* fired;
  std::size_t left;
};

TEST_F(YoTimerTest, KillsCountsAndOrderOnTheManualClock) {
  const TimerCase cases[] = {
      {"every frame at interval 0", "API.AddTimer(0, function() fired = fired .. 'x' end)", 3, "xxx", 1},
      {"negative loop fires once and completes",
       "API.AddTimer(0, -2, function() fired = fired .. 'x' end, nil, function() fired = fired .. '!' end)", 3,
       "x!", 0},
      {"an endless timer never completes",
       "API.AddTimer(20, 0, function() fired = fired .. 'x' end, nil, function() fired = fired .. '!' end)", 2,
       "xx", 1},
      {"killed in its own firing: removed next frame, unfired",
       "API.AddTimer(0, function(t) fired = fired .. 'x'; API.KillTimer(t) end)", 1, "x", 1},
      {"killed in its own firing, then a frame", "API.AddTimer(0, function(t) fired = fired .. 'x'; API.KillTimer(t) end)",
       2, "x", 0},
      {"a counted timer killed in its last firing still completes",
       "API.AddTimer(0, 2, function(t) fired = fired .. 'x'; if t.count == 1 then API.KillTimer(t) end end, nil,"
       " function() fired = fired .. '!' end)",
       3, "xx!", 0},
      {"the newest of two due timers fires first",
       "API.AddTimer(60, function() fired = fired .. 'a' end) API.AddTimer(60, function() fired = fired .. 'b' end)", 2,
       "ba", 2},
      {"kill all, then add in the same frame: the new one runs",
       "API.AddTimer(0, function() fired = fired .. 'a' end) API.KillAllTimer()"
       " API.AddTimer(0, function() fired = fired .. 'b' end)",
       2, "bb", 1},
      {"a timer added by a callback starts next frame",
       "API.AddTimer(0, 1, function() fired = fired .. 'a'; API.AddTimer(0, 1, function() fired = fired .. 'b' end) end)",
       1, "a", 1},
      {"an earlier timer closed by a later one's callback is removed unfired",
       "local early = API.AddTimer(0, function() fired = fired .. 'e' end)"
       " API.AddTimer(0, function() fired = fired .. 'l'; API.KillTimer(early) end)",
       2, "ll", 1},
      {"args and the fields reach the callback",
       "API.AddTimer(0, 1, function(t) fired = t.args .. t.id .. t.loop end, 'v')", 1, "v11", 0},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    LuaYoTimer::TimerList.clear();
    YoTimer::gid = 0;
    Run(std::string("fired = '' ") + c.script);
    frames.steps(c.frames, 0.03);
    EXPECT_EQ(Text("fired"), c.fired);
    EXPECT_EQ(LuaYoTimer::TimerList.size(), c.left);
  }
}

// 100 ms at 30 ms frames: the 4th frame, then every 4th (overshoot dropped).
TEST_F(YoTimerTest, TheOvershootIsDropped) {
  Run("frames = '' n = 0 API.AddTimer(100, function() frames = frames .. n .. ',' end)");
  for (int i = 1; i <= 12; ++i) {
    Run("n = " + std::to_string(i));
    frames.step(0.03);
  }
  EXPECT_EQ(Text("frames"), "4,8,12,");
}

// The tick object goes with its scene object; the list survives and the next
// AddTimer makes a new tick that runs the old timers too.
TEST_F(YoTimerTest, ANewTickObjectTakesOverTheList) {
  Run("n = 0 API.AddTimer(0, function() n = n + 1 end)");
  frames.step(0.03);
  ASSERT_TRUE(LuaYoTimer::obj);
  EXPECT_EQ(LuaYoTimer::obj->name(), "YoLuaTimer");
  platform::Object::Destroy(LuaYoTimer::obj.get());
  frames.step(0.03);
  EXPECT_FALSE(LuaYoTimer::obj);
  const auto before = API::env()->Get("n").AsInt();
  frames.step(0.03);
  EXPECT_EQ(API::env()->Get("n").AsInt(), before) << "no tick object, no firing";
  Run("API.AddTimer(1000, function() end)");
  EXPECT_TRUE(LuaYoTimer::obj);
  frames.step(0.03);
  EXPECT_EQ(API::env()->Get("n").AsInt(), before + 1);
}

// A host callback that throws ends the frame's walk: the timers before it in
// the walk have fired, the rest are advanced on the next frame.
TEST_F(YoTimerTest, AThrowingHostCallbackEndsTheWalk) {
  int early = 0;
  int throws = 0;
  API::AddTimer(0, Callback<std::shared_ptr<YoTimer>>([&early](std::shared_ptr<YoTimer>) { ++early; }));
  API::AddTimer(0, Callback<std::shared_ptr<YoTimer>>([&throws](std::shared_ptr<YoTimer>) {
    if (++throws == 1) throw std::runtime_error("host timer failed");
  }));
  frames.step(0.03);
  EXPECT_EQ(throws, 1);
  EXPECT_EQ(early, 0) << "the walk ended at the throwing timer";
  EXPECT_TRUE(log.Contains("host timer failed"));
  frames.step(0.03);
  EXPECT_EQ(throws, 2);
  EXPECT_EQ(early, 1);
}

// A timer whose environment was disposed stays in the list (the restart does
// not clear it) but never calls into the closed state.
TEST_F(YoTimerTest, ATimerOfADisposedEnvironmentStaysSilent) {
  Run("API.AddTimer(0, function() n = (n or 0) + 1 end)");
  frames.step(0.03);
  auto old = API::env();
  EXPECT_EQ(old->Get("n").AsInt(), 1);
  API::CleanLuaEnv();
  frames.steps(2, 0.03);
  EXPECT_FALSE(old->IsAlive());
  log.Clear();
  frames.steps(3, 0.03);
  EXPECT_EQ(LuaYoTimer::TimerList.size(), 1u);
  EXPECT_TRUE(log.lines().empty()) << "an inert callback logs nothing each frame";
  StartEnv();
  Run("API.AddTimer(0, function() m = (m or 0) + 1 end)");
  frames.steps(2, 0.03);
  EXPECT_EQ(API::env()->Get("m").AsInt(), 2);
}

}  // namespace
