/*
 * Drives a TweenEngine frame by frame and reads the results back from transforms. Tweens are added
 * first, then FrameDriver runs frames of a given length; in a frame the engine moves the playing
 * tweens through their setters, and completions fire inside that same pass. Control calls pick
 * tweens by target pointer or by id and return how many they changed. Many numbers follow from one
 * case: a linear move from 0 to 10 in one second goes 2.5 per quarter-second frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;
using namespace platform::tween;

// Frames of a quarter second keep the sums exact.
constexpr double kQuarter = 0.25;

class TweenEngineTest : public ::testing::Test {
 protected:
  // A tween of the object's local x from where it is to `end`.
  std::shared_ptr<ValueTween<float>> MoveX(const std::shared_ptr<GameObject>& object, float end, float seconds = 1) {
    // The callbacks hold this pointer without owning it, so the tween has to stop when the
    // transform goes; setting the transform as target ties it to that.
    Transform* t = object->transform();
    auto tween = std::make_shared<ValueTween<float>>(
        [t] { return t->localPosition().x; },
        [t](float x) {
          Vector3 p = t->localPosition();
          p.x = x;
          t->SetLocalPosition(p);
        },
        end, seconds);
    tween->SetEase(Ease::Linear).SetTarget(std::static_pointer_cast<platform::HostObject>(
        std::static_pointer_cast<platform::Object>(t->shared_from_this())));
    return tweens().Add(tween);
  }
  static float X(const std::shared_ptr<GameObject>& object) { return object->transform()->localPosition().x; }
  TweenEngine& tweens() { return TweenEngine::Of(frames.engine()); }

  support::FrameDriver frames;
  std::shared_ptr<GameObject> box = GameObject::Create("box");
  std::shared_ptr<GameObject> other = GameObject::Create("other");
};

TEST_F(TweenEngineTest, ATweenMovesOnEachFrameAndCompletesOnceAtTheEnd) {
  int completions = 0;
  MoveX(box, 10)->OnComplete([&] { ++completions; });
  EXPECT_EQ(X(box), 0) << "nothing moves before the first update";
  frames.steps(2, kQuarter);
  EXPECT_FLOAT_EQ(X(box), 5);
  EXPECT_EQ(completions, 0);
  frames.steps(2, kQuarter);
  EXPECT_FLOAT_EQ(X(box), 10);
  EXPECT_EQ(completions, 1);
  frames.steps(4, kQuarter);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens().Count(), 0u) << "a completed tween leaves the engine";
}

TEST_F(TweenEngineTest, AFrameOfThirtiethsStillEndsOnTheFrameThatReachesTheDuration) {
  int completions = 0;
  MoveX(box, 1)->OnComplete([&] { ++completions; });
  // Thirty additions of a thirtieth need not give exactly 1 in binary, yet the thirtieth frame
  // must complete the tween rather than leave it for one more.
  frames.steps(29);
  EXPECT_EQ(completions, 0);
  frames.step();
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenEngineTest, TheStartValueIsReadWhenTheDelayIsOver) {
  auto tween = MoveX(box, 10);
  tween->SetDelay(0.5f);
  frames.step(kQuarter);
  box->transform()->SetLocalPosition({6, 0, 0});  // moved by someone else while waiting
  // This frame uses up the 0.5 s wait without moving the box; two more then cover half of the 4
  // units from 6 to 10.
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 6);
  frames.steps(2, kQuarter);
  EXPECT_FLOAT_EQ(X(box), 8) << "half way from 6 to 10";
}

TEST_F(TweenEngineTest, LoopsRestartYoyoOrAddUp) {
  struct Case {
    LoopType type;
    float afterOneAndAQuarter;
    float atEnd;
  };
  // Five frames are a loop and a quarter: Restart is again at 2.5, Yoyo has come back from 10 to
  // 7.5, and Incremental goes on from 10 to 12.5. After two loops Yoyo ends at its start and
  // Incremental at twice the distance.
  for (const Case& c : {Case{LoopType::Restart, 2.5f, 10}, Case{LoopType::Yoyo, 7.5f, 0},
                        Case{LoopType::Incremental, 12.5f, 20}}) {
    // The start value is taken from the box, so the previous case's end must not leak into this
    // one.
    box->transform()->SetLocalPosition({});
    int completions = 0;
    MoveX(box, 10)->SetLoops(2, c.type).OnComplete([&] { ++completions; });
    frames.steps(5, kQuarter);
    EXPECT_FLOAT_EQ(X(box), c.afterOneAndAQuarter) << static_cast<int>(c.type);
    frames.steps(3, kQuarter);
    EXPECT_FLOAT_EQ(X(box), c.atEnd) << static_cast<int>(c.type);
    EXPECT_EQ(completions, 1) << "one completion after all the loops";
  }
}

TEST_F(TweenEngineTest, EndlessLoopsNeverCompleteAndIgnoreComplete) {
  auto tween = MoveX(box, 10);
  tween->SetLoops(-1);
  frames.steps(40, kQuarter);
  EXPECT_TRUE(tween->active());
  EXPECT_EQ(tweens().Complete(tween->target()), 0);
  EXPECT_EQ(tweens().Kill(tween->target()), 1);
}

TEST_F(TweenEngineTest, KillByTargetStopsOnlyThatTargetsTweens) {
  int completions = 0;
  auto mine = MoveX(box, 10);
  mine->OnComplete([&] { ++completions; });
  MoveX(other, 10);
  frames.steps(2, kQuarter);
  EXPECT_EQ(tweens().Kill(mine->target()), 1);
  EXPECT_EQ(tweens().Kill(mine->target()), 0) << "nothing left to kill";
  frames.steps(2, kQuarter);
  EXPECT_FLOAT_EQ(X(box), 5) << "a killed tween stays where it is";
  EXPECT_FLOAT_EQ(X(other), 10);
  EXPECT_EQ(completions, 0);

  auto again = MoveX(box, 0);
  again->OnComplete([&] { ++completions; });
  // True asks for completion before the kill. This tween has not had a frame yet, and still goes
  // to its end value and fires its callback.
  EXPECT_EQ(tweens().Kill(again->target(), true), 1);
  EXPECT_FLOAT_EQ(X(box), 0) << "completed first: at the end value";
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenEngineTest, ADestroyedTargetStopsItsTweenQuietly) {
  int completions = 0;
  MoveX(box, 10)->OnComplete([&] { ++completions; });
  frames.step(kQuarter);
  platform::Object::Destroy(box.get());
  frames.steps(8, kQuarter);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens().Count(), 0u);
}

TEST_F(TweenEngineTest, TheEngineLetsGoOfTweensKilledOutsideItsControlCalls) {
  // Killed through the tween itself, between frames and from another
  // tween's completion during a pass: each leaves the engine's list.
  std::weak_ptr<Tween> between = MoveX(box, 10);
  // Weak pointers leave the engine as the owner, so expiry proves it has let go. Two seconds keep
  // this tween from finishing by itself in the single frame.
  std::weak_ptr<Tween> duringPass = MoveX(other, 10, 2);
  // The callback captures the weak pointer; a shared one would keep the tween alive and spoil the
  // check.
  MoveX(box, 5, 0.25f)->OnComplete([duringPass] { duringPass.lock()->Kill(); });
  between.lock()->Kill();
  frames.step(kQuarter);
  EXPECT_TRUE(between.expired());
  EXPECT_TRUE(duringPass.expired());
}

TEST_F(TweenEngineTest, ControlCallsActOnTheirTargetAndCountWhatChanged) {
  auto mine = MoveX(box, 10);
  // At two seconds it moves 1.25 a frame and is at 5 after the four frames that run before
  // Restart, its pace untouched by the pause on the box.
  MoveX(other, 10, 2);
  frames.steps(2, kQuarter);
  const platform::HostObject* key = mine->target();

  EXPECT_EQ(tweens().Pause(key), 1);
  EXPECT_EQ(tweens().Pause(key), 0) << "already paused";
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 5);
  EXPECT_EQ(tweens().TogglePause(key), 1);
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 7.5f);

  EXPECT_EQ(tweens().Restart(key), 1);
  EXPECT_FLOAT_EQ(X(box), 0) << "back at the start value read the first time";
  EXPECT_FLOAT_EQ(X(other), 5) << "other targets go on where they are";
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 2.5f);

  EXPECT_EQ(tweens().Goto(key, 0.75f), 1);
  EXPECT_FLOAT_EQ(X(box), 7.5f);
  EXPECT_FALSE(mine->playing()) << "paused unless asked to play";
  // PlayBackwards also resumes the paused tween, so the frame takes it from 7.5 to 5; Flip then
  // turns it forward again.
  EXPECT_EQ(tweens().PlayBackwards(key), 1);
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 5);
  EXPECT_EQ(tweens().Flip(key), 1);
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 7.5f);

  EXPECT_EQ(tweens().Rewind(key), 1);
  EXPECT_FLOAT_EQ(X(box), 0);
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 0) << "rewound tweens wait";
  EXPECT_EQ(tweens().Play(key), 1);
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 2.5f);
  EXPECT_EQ(tweens().Complete(key), 1);
  EXPECT_FLOAT_EQ(X(box), 10);
  EXPECT_EQ(tweens().Play(nullptr), 0);
}

TEST_F(TweenEngineTest, KillAndPauseByIdFindTweensWithThatId) {
  MoveX(box, 10)->SetId("intro");
  MoveX(other, 10)->SetId("intro");
  EXPECT_EQ(tweens().Pause("intro"), 2);
  EXPECT_EQ(tweens().Play("intro"), 2);
  EXPECT_EQ(tweens().Kill("other"), 0);
  EXPECT_EQ(tweens().Kill("intro"), 2);
}

TEST_F(TweenEngineTest, UnscaledTweensRunInRealTime) {
  platform::Time::SetTimeScale(0);
  MoveX(box, 10);
  MoveX(other, 10)->SetUnscaled(true);
  frames.steps(2, kQuarter);
  EXPECT_FLOAT_EQ(X(box), 0);
  EXPECT_FLOAT_EQ(X(other), 5);
  // The time scale is set by a static call, not on the fixture, so it is put back for the tests
  // that follow.
  platform::Time::SetTimeScale(1);
}

TEST_F(TweenEngineTest, ACompletionThatFailsIsLoggedAndOthersGoOn) {
  support::LogCapture log;
  MoveX(box, 10, 0.25f)->OnComplete([] { throw std::runtime_error("boom"); });
  std::shared_ptr<ValueTween<float>> started;
  // The first tween has brought the box to 10 by the end of this pass, so the new one runs from 10
  // to 20 and is at 12.5 after its first frame.
  MoveX(other, 10, 0.25f)->OnComplete([&] { started = MoveX(box, 20); });
  frames.step(kQuarter);
  EXPECT_TRUE(log.Contains("boom"));
  ASSERT_TRUE(started);
  EXPECT_FLOAT_EQ(X(box), 10) << "a tween made during the pass first moves on the next";
  frames.step(kQuarter);
  EXPECT_FLOAT_EQ(X(box), 12.5f);
}

TEST_F(TweenEngineTest, VectorOptionsSnapAndKeepToOneAxis) {
  Transform* t = box->transform();
  t->SetLocalPosition({0, 3, 4});
  auto get = [t] { return t->localPosition(); };
  auto set = [t](Vector3 p) { t->SetLocalPosition(p); };
  auto tween = tweens().Add(std::make_shared<ValueTween<Vector3>>(get, set, Vector3{5, 0, 0}, 1));
  tween->SetAxisConstraint(AxisConstraint::X).SetSnapping(true).SetEase(Ease::Linear);
  frames.step(kQuarter);
  // The end vector has 0 in y and z, so 3 and 4 surviving shows that the constraint leaves those
  // axes out.
  EXPECT_EQ(t->localPosition(), (Vector3{1, 3, 4})) << "1.25 snapped; y and z untouched";
  frames.steps(3, kQuarter);
  EXPECT_EQ(t->localPosition(), (Vector3{5, 3, 4}));
}

TEST_F(TweenEngineTest, RotateModesTakeTheShortWayOrTheAnglesThemselves) {
  Transform* t = box->transform();
  auto get = [t] { return t->localRotation(); };
  auto set = [t](Quaternion q) { t->SetLocalRotation(q); };
  struct Case {
    RotateMode mode;
    float halfWayY;
  };
  // The short way to 270 is 90 backwards, half of which is -45, read as 315. The other two modes
  // turn through the full 270, so half way is 135.
  for (const Case& c : {Case{RotateMode::Fast, 315}, Case{RotateMode::FastBeyond360, 135},
                        Case{RotateMode::LocalAxisAdd, 135}}) {
    // LocalAxisAdd adds to the rotation it finds, so each case has to begin from none.
    t->SetLocalRotation(Quaternion::Identity());
    auto tween = tweens().Add(std::make_shared<RotationTween>(get, set, Vector3{0, 270, 0}, 1, c.mode));
    tween->SetEase(Ease::Linear);
    frames.steps(2, kQuarter);
    EXPECT_NEAR(t->localEulerAngles().y, c.halfWayY, 0.01f) << static_cast<int>(c.mode);
    frames.steps(2, kQuarter);
    EXPECT_NEAR(t->localEulerAngles().y, 270, 0.01f) << static_cast<int>(c.mode);
  }
}

TEST_F(TweenEngineTest, LookAtWorksOutItsEndWhenItStartsWithWorldUpByDefault) {
  Transform* t = box->transform();
  // The position getter lets the tween work out the direction at its start. From z 5 towards z -5
  // that is straight back, a yaw of 180.
  auto tween = RotationTween::LookAt([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
                                     [t] { return t->localPosition(); }, Vector3{0, 0, -5}, 1);
  tweens().Add(tween);
  EXPECT_EQ(tween->up(), (Vector3{0, 1, 0}));
  t->SetLocalPosition({0, 0, 5});  // moved before it starts: the end follows
  frames.steps(4, kQuarter);
  const Vector3 forward = t->localRotation() * Vector3{0, 0, 1};
  EXPECT_NEAR(forward.z, -1, 1e-4f);
  EXPECT_NEAR(t->localEulerAngles().y, 180, 0.01f);
}

TEST_F(TweenEngineTest, PunchShakeAndPathEndWhereTheyShould) {
  Transform* t = box->transform();
  auto get = [t] { return t->localPosition(); };
  auto set = [t](Vector3 p) { t->SetLocalPosition(p); };
  t->SetLocalPosition({1, 1, 1});
  tweens().Add(std::make_shared<PunchTween>(get, set, Vector3{0, 2, 0}, 1, 10, 1));
  frames.step(0.05);
  EXPECT_GT(t->localPosition().y, 1) << "a punch swings towards its vector first";
  // With the first frame this makes 1.05 s, past the duration, so the exact start position is due
  // even if sums of 0.05 fall short.
  frames.steps(20, 0.05);
  EXPECT_EQ(t->localPosition(), (Vector3{1, 1, 1}));

  auto shake = tweens().Add(std::make_shared<ShakeTween>(get, set, Vector3{1, 1, 1}, 1, 10, 90, true));
  frames.step(kQuarter);
  EXPECT_NE(t->localPosition(), (Vector3{1, 1, 1}));
  EXPECT_FLOAT_EQ(t->localPosition().z, 1) << "depth left alone";
  frames.steps(3, kQuarter);
  EXPECT_EQ(t->localPosition(), (Vector3{1, 1, 1}));

  t->SetLocalPosition({0, 0, 0});
  auto path = tweens().Add(
      std::make_shared<PathTween>(get, set, std::vector<Vector3>{{10, 0, 0}, {10, 10, 0}}, 1, PathType::Linear));
  path->SetEase(Ease::Linear);
  // The box's own position is the first point, so the path is 20 long: a quarter is 5 along x, and
  // three quarters is 15, which is 5 up the second leg.
  frames.step(kQuarter);
  EXPECT_EQ(t->localPosition(), (Vector3{5, 0, 0})) << "an even speed along the whole path";
  frames.steps(2, kQuarter);
  EXPECT_EQ(t->localPosition(), (Vector3{10, 5, 0}));
  frames.step(kQuarter);
  EXPECT_EQ(t->localPosition(), (Vector3{10, 10, 0}));
}

}  // namespace
