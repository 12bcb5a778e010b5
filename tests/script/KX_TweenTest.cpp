/*
 * Runs Lua scripts that start tweens on one object's transform or slider, then steps frames by a
 * fixed time and checks how far the values have moved. A script passes each new tween to
 * setTweener, which gives it an ease and a completion function, and the engine calls that function
 * when a frame brings the tween to its end. Results come back through the component's own values
 * and through Lua globals. Kill, restart and pause select tweens by the component they act on. The
 * engine is reached through Current(), so its count shows whether tweens are left over.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/canvas/Slider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/Value.h"
#include "platform/tween/TweenEngine.h"
#include "script/KX_Tween.h"
#include "support/ScriptFixture.h"

namespace {

using platform::Transform;
using platform::Value;
using platform::Vector3;

// A quarter has an exact binary form, so the steps add up without rounding and whole vectors can
// be compared for equality. Four steps make one second.
constexpr double kQuarter = 0.25;

class KX_TweenTest : public scripttest::ScriptFixture {
 protected:
  // The environment must be started before globals can be set in it. The box and the slider
  // already exist here, because member initialisers run before the constructor's body.
  KX_TweenTest() {
    StartEnv();
    API::env()->state().SetGlobal("go", Value(std::static_pointer_cast<platform::HostObject>(box)));
    API::env()->state().SetGlobal("target", Value(std::static_pointer_cast<platform::HostObject>(transform())));
    API::env()->state().SetGlobal("slider", Value(std::static_pointer_cast<platform::HostObject>(slider)));
  }
  // Returns an owning pointer made from the transform itself, so the scripts' global and the tests
  // share one object.
  std::shared_ptr<Transform> transform() const {
    return std::static_pointer_cast<Transform>(box->transform()->shared_from_this());
  }
  Value Global(const char* name) { return API::env()->state().GetGlobal(name); }

  std::shared_ptr<platform::GameObject> box = platform::GameObject::Create("box");
  // Must stay declared after box, since its initialiser uses it.
  std::shared_ptr<platform::Slider> slider = box->AddComponent<platform::Slider>();
};

TEST_F(KX_TweenTest, AScriptsCompletionRunsOnceWithTheObjectInFrontOfItsArguments) {
  // The counters are globals so that the test can read them back, while the tween is local to the
  // chunk.
  Run(R"(
    calls = 0
    local t = KX_Tween.DOLocalMove(target, {x = 4, y = 2, z = 0}, 1, false)
    KX_Tween.setTweener(go, t, DererOzod.EaseType.Linear, function(obj, a, b)
      calls = calls + 1
      who, first, second = obj, a, b
    end, {'a', 7})
  )");
  frames.steps(2, kQuarter);
  // Two quarter steps are half of the one-second run, and a linear ease puts (4, 2, 0) at (2, 1,
  // 0).
  EXPECT_EQ(transform()->localPosition(), (Vector3{2, 1, 0}));
  EXPECT_EQ(Global("calls").AsInt(), 0);
  frames.steps(2, kQuarter);
  EXPECT_EQ(transform()->localPosition(), (Vector3{4, 2, 0}));
  EXPECT_EQ(Global("calls").AsInt(), 1);
  EXPECT_TRUE(Run("return who == go and first == 'a' and second == 7").first.AsBool());
  // Another full second passes, in which a repeated completion would raise the count.
  frames.steps(4, kQuarter);
  EXPECT_EQ(Global("calls").AsInt(), 1);
}

TEST_F(KX_TweenTest, SetTweenerStoresTheEaseAndOnlyTheLastFunctionRuns) {
  Run(R"(
    t = KX_Tween.DOScale(target, 2, 2, 2, 0.5)
    KX_Tween.setTweener(go, t, 6)
    ease = t.ease
    KX_Tween.setTweener(go, t, 6, function() first = true end)
    KX_Tween.setTweener(go, t, 6, function(...) second = select('#', ...) end)
  )");
  EXPECT_EQ(Global("ease").AsInt(), 6);
  frames.steps(2, kQuarter);
  EXPECT_EQ(transform()->localScale(), (Vector3{2, 2, 2}));
  EXPECT_TRUE(Global("first").IsNull());
  // The owning object is put in front only when an argument table is given; without one the
  // function does not receive even that.
  EXPECT_EQ(Global("second").AsInt(), 0) << "without args the function gets no argument at all";
}

TEST_F(KX_TweenTest, KillFindsTweensByTheirTargetComponentOnly) {
  Run(R"(
    done = false
    local t = KX_Tween.DOLocalMove(target, {x = 8, y = 0, z = 0}, 1, false)
    KX_Tween.setTweener(go, t, 1, function() done = true end)
  )");
  frames.step(kQuarter);
  EXPECT_EQ(Run("return KX_Tween.DOKill(slider)").first.AsInt(), 0) << "another component of the same object";
  EXPECT_EQ(Run("return KX_Tween.DOKill(target)").first.AsInt(), 1);
  frames.steps(4, kQuarter);
  // One step of a one-second move to 8 reaches 2, and the four steps after the kill leave it
  // there.
  EXPECT_FLOAT_EQ(transform()->localPosition().x, 2) << "stopped where it was";
  EXPECT_FALSE(Global("done").AsBool());

  Run("KX_Tween.setTweener(go, KX_Tween.DOLocalMove(target, {x = 1, y = 1, z = 1}, 1, false), 1, "
      "function() done = true end)");
  // With true as second argument the tween jumps to its end value and runs its completion before
  // the call returns, so no frame is stepped.
  EXPECT_EQ(Run("return KX_Tween.DOKill(target, true)").first.AsInt(), 1);
  EXPECT_EQ(transform()->localPosition(), (Vector3{1, 1, 1}));
  EXPECT_TRUE(Global("done").AsBool());
}

TEST_F(KX_TweenTest, OneAxisScaleAndRestartTouchOnlyWhatTheyName) {
  transform()->SetLocalScale({1, 3, 5});
  Run("KX_Tween.setTweener(go, KX_Tween.DOScaleX(target, 2, 1), 1)");
  Run("KX_Tween.setTweener(go, KX_Tween.DOValue(slider, 1, 1, false), 1)");
  frames.steps(2, kQuarter);
  // The tween must write x alone. If it wrote back a whole vector saved at its start, y and z
  // would return to 3 and 5.
  transform()->SetLocalScale({transform()->localScale().x, 4, 6});  // y and z changed meanwhile
  frames.step(kQuarter);
  // Three quarters of the way from 1 to 2.
  EXPECT_EQ(transform()->localScale(), (Vector3{1.75f, 4, 6}));
  EXPECT_EQ(Run("return KX_Tween.DORestart(slider)").first.AsInt(), 1);
  // Restarting puts the start value back at once, without waiting for a frame.
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_FLOAT_EQ(transform()->localScale().x, 1.75f) << "the other target's tween keeps its place";
  EXPECT_EQ(Run("return KX_Tween.DOPause(KX_Tween.DOValue(slider, 1, 1, false))").first.AsInt(), 0)
      << "no tween has a tween as its target";
}

TEST_F(KX_TweenTest, AFailingCompletionIsLoggedAndAClosedEnvironmentsIsInert) {
  Run("KX_Tween.setTweener(go, KX_Tween.DOLocalMoveX(target, 3, 0.25, false), 1, function() error('tween cb') end)");
  // The tween lasts exactly one step, so its completion fails inside this frame; the error goes to
  // the log and the final position stands.
  frames.step(kQuarter);
  EXPECT_TRUE(log.Contains("tween cb"));
  EXPECT_FLOAT_EQ(transform()->localPosition().x, 3);

  Run("KX_Tween.setTweener(go, KX_Tween.DOLocalMoveX(target, 0, 1, false), 1, function() error('late') end)");
  API::CleanLuaEnv();
  // Six steps are 1.5 seconds, enough for the one-second tween to finish after its environment has
  // gone.
  frames.steps(6, kQuarter);
  EXPECT_FALSE(log.Contains("late"));
  EXPECT_FLOAT_EQ(transform()->localPosition().x, 0) << "the tween itself ran to its end";
}

TEST_F(KX_TweenTest, ADestroyedTargetEndsItsTweenWithoutItsCompletion) {
  Run("done = false; KX_Tween.setTweener(go, KX_Tween.DOLocalMoveX(target, 3, 1, false), 1, function() done = true end)");
  frames.step(kQuarter);
  platform::Object::Destroy(box.get());
  frames.steps(6, kQuarter);
  EXPECT_FALSE(Global("done").AsBool());
  // The tween is removed from the engine, not merely stopped.
  EXPECT_EQ(platform::tween::TweenEngine::Current().Count(), 0u);
}

// Every starter once read its target through a null pointer at the tween's
// first step when a script gave it none, or the transform of an object
// destroyed since.
TEST_F(KX_TweenTest, EveryStarterRefusesAMissingOrDestroyedTarget) {
  // X and V must be globals, because a chunk compiled by load does not see the locals of the
  // function around it. Each call runs under pcall and must fail with "no target" as literal text;
  // the calls that do not are joined into the result, so a failed comparison names them.
  Run(R"lua(
    starters = {
      "DOMove(X, V, 1, false)", "DOMoveX(X, 1, 1, false)", "DOMoveY(X, 1, 1, false)", "DOMoveZ(X, 1, 1, false)",
      "DOLocalMove(X, V, 1)", "DOLocalMove(X, V, 1, false)", "DOLocalMoveX(X, 1, 1, false)",
      "DOLocalMoveY(X, 1, 1, false)", "DOLocalMoveZ(X, 1, 1, false)", "DORotate(X, V, 1, 0)",
      "DOLocalRotate(X, V, 1, 0)", "DOScale(X, V, 1)", "DOScale(X, 1, 1, 1, 1)", "DOScaleX(X, 1, 1)",
      "DOScaleY(X, 1, 1)", "DOScaleZ(X, 1, 1)", "DOLookAt(X, V, 1, 0, nil)", "DOPunchPosition(X, V, 1, 10, 1, false)",
      "DOPunchScale(X, V, 1, 10, 1)", "DOPunchRotation(X, V, 1, 10, 1)", "DOShakePosition(X, 1, 1, 10, 90, false)",
      "DOShakePosition(X, 1, 1, 10, 90)", "DOShakeRotation(X, 1, V, 10, 90)", "DOShakeScale(X, 1, 1, 10, 90)",
      "DOPath(X, {V, V}, 1, 0, 1, 10, nil)", "DOLocalPath(X, {V, V}, 1, 0, 1, 10, nil)",
      "DOAnchorPos(X, V, 1, false)", "DOAnchorPos3D(X, V, 1, false)", "DOSizeDelta(X, V, 1, false)",
      "DOValue(X, 1, 1, false)",
    }
    V = {x = 1, y = 2, z = 3}
    function tryAll(target)
      X = target
      local failures = {}
      for _, call in ipairs(starters) do
        local ok, err = pcall(load("return KX_Tween." .. call))
        if ok or not tostring(err):find("no target", 1, true) then failures[#failures + 1] = call .. ": " .. tostring(err) end
      end
      return table.concat(failures, "\n")
    end
  )lua");
  EXPECT_EQ(Run("return tryAll(nil)").first.AsText(), "");
  platform::Object::Destroy(box.get());
  // The step lets the destruction take effect before the script uses the old transform.
  frames.step(kQuarter);
  EXPECT_EQ(Run("return tryAll(target)").first.AsText(), "") << "the destroyed object's transform reads as nil";
  frames.steps(2, kQuarter);
  EXPECT_EQ(platform::tween::TweenEngine::Current().Count(), 0u);

  // The host's own callers may still hold a destroyed target: no tween.
  EXPECT_EQ(KX_Tween::DOLocalMove(transform(), Vector3{1, 1, 1}, 1), nullptr);
  EXPECT_EQ(KX_Tween::DOValue(slider, 1, 1), nullptr);
  // A null target throws for host callers as well, whereas a destroyed one gives a null tween.
  EXPECT_THROW(KX_Tween::DOScaleX(nullptr, 1, 1), platform::ScriptError);
  EXPECT_EQ(platform::tween::TweenEngine::Current().Count(), 0u);
}

}  // namespace
