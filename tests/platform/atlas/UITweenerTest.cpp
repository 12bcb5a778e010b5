/*
 * Checks that tweeners advance by the right clock, finish once and stay independent of each other
 * within a frame. Begin finds or adds the tweener on an object, each driver step then samples it,
 * and the sample that reaches the end is followed by the callback or the named message. Recorder
 * keeps the raw factors, while the property tweeners are checked through the transform, sprite or
 * panel they change. The later tests deal with order: many tweeners run together, yet each has to
 * behave as if it were stepped alone in its turn.
 */
#include "platform/atlas/UITweener.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atlas/TweenAlpha.h"
#include "platform/atlas/TweenColor.h"
#include "platform/atlas/TweenPosition.h"
#include "platform/atlas/TweenScale.h"
#include "platform/atlas/UIPanel.h"
#include "platform/atlas/UISprite.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::GameObject;
using platform::UITweener;
using platform::Vector3;

namespace {

struct Call {
  float factor;
  bool finished;
};

// Notes every factor it is handed.
class Recorder : public UITweener {
  PLATFORM_CLASS("Tests.Recorder")

 public:
  // Left empty as long as the tweener waits out its delay, so check for that before using front()
  // or back().
  std::vector<Call> calls;

 protected:
  void OnUpdate(float factor, bool isFinished) override { calls.push_back({factor, isFinished}); }
};

// Answers the finish message by name.
class FinishReceiver : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.FinishReceiver")

 public:
  // Holds the argument of each message, which shows both how often the receiver was called and for
  // which tweener.
  std::vector<UITweener*> done;
  void OnDone(UITweener* tweener) { done.push_back(tweener); }
};

// Counts its frames; sits between tweeners in the frame's list.
class Counter : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Counter")

 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class UITweenerTest : public ::testing::Test {
 protected:
  // The finish message is looked up by name, so OnDone has to be registered before a tweener ends.
  UITweenerTest() {
    platform::ComponentClass<FinishReceiver>()
        .Method("OnDone", &FinishReceiver::OnDone)
        .Register(platform::ClassRegistry::Global());
  }

  support::FrameDriver driver;
  // Created by its initializer, which runs after the driver above is built; the order of the two
  // members matters.
  std::shared_ptr<GameObject> object = GameObject::Create("Tweened");
};

TEST_F(UITweenerTest, BeginRunsOnRealTimeToTheEndThenCallsBackAndDisables) {
  platform::Time::SetTimeScale(0);  // real time: the game's time scale does not matter
  const auto tweener = UITweener::Begin<Recorder>(*object, 0.1f);
  std::vector<std::string> order;
  tweener->onFinished = UITweener::OnFinished([&](UITweener* t) {
    order.push_back("finished");
    EXPECT_EQ(t, tweener.get());
    EXPECT_TRUE(tweener->calls.back().finished);  // sampled before the callback
  });
  // Six steps make 0.12 s of real time, past the 0.1 s duration, although game time does not move.
  driver.steps(6, 0.02);
  ASSERT_FALSE(tweener->calls.empty());
  EXPECT_FALSE(tweener->calls.front().finished);
  EXPECT_FALSE(tweener->enabled());
  EXPECT_EQ(order, std::vector<std::string>{"finished"});
  const Call last = tweener->calls.back();
  EXPECT_EQ(last.factor, 1.0f);
  EXPECT_TRUE(last.finished);
  // The finished flag belongs to the last sample alone; the index stops one short of it.
  for (std::size_t i = 0; i + 1 < tweener->calls.size(); ++i) EXPECT_FALSE(tweener->calls[i].finished) << i;
  const std::size_t count = tweener->calls.size();
  driver.steps(3, 0.02);
  EXPECT_EQ(tweener->calls.size(), count);  // stays still once disabled
}

TEST_F(UITweenerTest, TheFinishMessageGoesByNameToTheReceiverWithTheTweener) {
  const auto receiverObject = GameObject::Create("Receiver");
  const auto receiver = receiverObject->AddComponent<FinishReceiver>();
  const auto tweener = UITweener::Begin<Recorder>(*object, 0.05f);
  tweener->eventReceiver = receiverObject;
  tweener->callWhenFinished = "OnDone";
  // Two steps make 0.04 s, short of the 0.05 s duration; the next two bring 0.08 s and with it the
  // one message.
  driver.steps(2, 0.02);
  EXPECT_TRUE(receiver->done.empty());
  driver.steps(2, 0.02);
  EXPECT_EQ(receiver->done, std::vector<UITweener*>{tweener.get()});

  // A receiver without such a handler, or one destroyed meanwhile, is no error.
  support::LogCapture log(platform::LogLevel::Warning);
  // Begin hands back the same tweener with its finish settings cleared, so the receiver is given
  // anew and the old handle can set the name.
  UITweener::Begin<Recorder>(*object, 0.05f)->eventReceiver = receiverObject;
  tweener->callWhenFinished = "NoSuchHandler";
  driver.steps(4, 0.02);
  // The run above left the tweener disabled at its end. Play enables it again and Reset puts it
  // back to the start, so there is a second finish to deliver.
  tweener->Play(true);
  tweener->Reset();
  tweener->eventReceiver = receiverObject;
  tweener->callWhenFinished = "OnDone";
  // Five steps make 0.1 s, so the finish falls due after the receiver has gone. The shared pointer
  // keeps the component's memory, which is why its list can still be read below and still holds
  // the one earlier entry.
  platform::Object::Destroy(receiverObject.get());
  driver.steps(5, 0.02);
  EXPECT_EQ(receiver->done.size(), 1u);
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(UITweenerTest, GameTimeFollowsTheTimeScaleAndDelayCountsFromTheFirstStep) {
  const auto tweener = UITweener::Begin<Recorder>(*object, 1.0f);
  // Real time is the default, so a tweener that should stop with the game has to be switched over.
  tweener->ignoreTimeScale = false;
  tweener->cycle.delay = 0.1f;
  platform::Time::SetTimeScale(0);
  driver.steps(5, 0.05);
  EXPECT_TRUE(tweener->calls.empty());  // game time stands still
  platform::Time::SetTimeScale(1);
  driver.step(0.05);
  EXPECT_TRUE(tweener->calls.empty());  // still inside the delay
  // Three steps at full scale make 0.15 s of game time, about 0.05 s of it past the delay. Of a
  // one second run that is a small share, hence the bounds 0 and 0.2.
  driver.steps(2, 0.05);
  ASSERT_FALSE(tweener->calls.empty());
  EXPECT_GT(tweener->tweenFactor(), 0.0f);
  EXPECT_LT(tweener->tweenFactor(), 0.2f);
}

TEST_F(UITweenerTest, BeginAgainRestartsAndClearsTheFinishSettings) {
  auto tweener = UITweener::Begin<Recorder>(*object, 0.2f);
  tweener->cycle.method = UITweener::Method::EaseIn;
  tweener->callWhenFinished = "OnDone";
  tweener->eventReceiver = object;
  tweener->onFinished = UITweener::OnFinished([](UITweener*) {});
  tweener->cycle.style = UITweener::Style::Loop;
  // Three steps make 0.09 s of 0.2 s, so the tweener is under way and a factor of 0 after the next
  // Begin shows a real restart.
  driver.steps(3, 0.03);
  const auto again = UITweener::Begin<Recorder>(*object, 0.5f);
  EXPECT_EQ(again, tweener);  // one per object
  EXPECT_EQ(again->tweenFactor(), 0.0f);
  EXPECT_EQ(again->cycle.style, UITweener::Style::Once);
  EXPECT_EQ(again->cycle.method, UITweener::Method::EaseIn);  // kept
  EXPECT_TRUE(again->callWhenFinished.empty());
  EXPECT_FALSE(again->eventReceiver);
  EXPECT_FALSE(again->onFinished);
  EXPECT_TRUE(again->enabled());
}

TEST_F(UITweenerTest, PlayBackwardResetAndToggle) {
  const auto tweener = UITweener::Begin<Recorder>(*object, 0.1f);
  driver.steps(10, 0.02);
  ASSERT_FALSE(tweener->enabled());
  // The tweener rests at 1 and disabled; playing backward enables it, and reaching 0 counts as a
  // finish just as reaching 1 does.
  tweener->Play(false);  // one step at once, then every frame back to 0
  EXPECT_TRUE(tweener->enabled());
  driver.steps(10, 0.02);
  EXPECT_FALSE(tweener->enabled());
  EXPECT_EQ(tweener->calls.back().factor, 0.0f);
  EXPECT_TRUE(tweener->calls.back().finished);

  // Cleared so that the single sample which Reset takes by itself, without a frame, can be
  // counted.
  tweener->calls.clear();
  tweener->Reset();  // backwards: back to 1
  ASSERT_EQ(tweener->calls.size(), 1u);
  EXPECT_EQ(tweener->calls[0].factor, 1.0f);
  EXPECT_FALSE(tweener->calls[0].finished);
  tweener->Toggle();  // turn round
  EXPECT_TRUE(tweener->forward());
  EXPECT_TRUE(tweener->enabled());
}

TEST_F(UITweenerTest, PropertyTweenersMoveScaleFadeAndColour) {
  object->transform()->SetLocalPosition({1, 2, 3});
  // The start is the position the object has now, so x runs from 1 to 11; after 0.05 s of 0.1 s it
  // has to lie strictly between.
  const auto move = platform::TweenPosition::Begin(*object, 0.1f, {11, 2, 3});
  driver.step(0.05);
  EXPECT_GT(object->transform()->localPosition().x, 1.0f);
  EXPECT_LT(object->transform()->localPosition().x, 11.0f);
  driver.steps(5, 0.05);
  // Compared exactly, because the last sample is taken at a factor of exactly 1 and has to land on
  // the target.
  EXPECT_EQ(object->transform()->localPosition(), (Vector3{11, 2, 3}));

  // A duration of 0 applies the target inside Begin, so the checks that follow need no driver
  // step.
  platform::TweenScale::Begin(*object, 0, {2, 2, 2});  // at once
  EXPECT_EQ(object->transform()->localScale(), (Vector3{2, 2, 2}));
  EXPECT_FALSE(object->GetComponent<platform::TweenScale>()->enabled());

  const auto sprite = object->AddComponent<platform::UISprite>();
  platform::TweenAlpha::Begin(*object, 0, 0.25f);
  EXPECT_FLOAT_EQ(sprite->alpha(), 0.25f);
  // Sets all four parts, so the alpha of 0.25 from the line before becomes 1 again.
  platform::TweenColor::Begin(*object, 0, {1, 0, 0, 1});
  EXPECT_EQ(sprite->color, (platform::Color{1, 0, 0, 1}));

  const auto panelObject = GameObject::Create("Panel");
  const auto panel = panelObject->AddComponent<platform::UIPanel>();
  platform::TweenAlpha::Begin(*panelObject, 0, 0.5f);  // no widget: the panel fades
  EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
}

// The frame runs its tweeners together; what one's finish does to the
// others takes effect at once, and a failure stops only that one.
TEST_F(UITweenerTest, AFinishThatDisablesDestroysAddsAndThrowsLeavesTheOthersOneStepEach) {
  std::vector<std::shared_ptr<GameObject>> objects;
  std::vector<std::shared_ptr<Recorder>> tweeners;
  std::shared_ptr<Counter> between;
  for (int i = 0; i < 5; ++i) {
    objects.push_back(GameObject::Create("Tweened" + std::to_string(i)));
    // Tweener 1 ends after 0.05 s; at 10 s the others cannot finish during the test, so their call
    // counts change by frame steps alone.
    tweeners.push_back(UITweener::Begin<Recorder>(*objects.back(), i == 1 ? 0.05f : 10.0f));
    // Created after tweener 0 and before tweener 1, so an ordinary behaviour splits the tweeners
    // in the frame's list.
    if (i == 0) between = GameObject::Create("Between")->AddComponent<Counter>();
  }
  std::vector<std::size_t> atFinish;
  std::shared_ptr<Recorder> added;
  tweeners[1]->onFinished = UITweener::OnFinished([&](UITweener*) {
    // The counts belong to the first finish; a further call must not replace them or repeat the
    // changes below.
    if (!atFinish.empty()) return;
    // Taken in the middle of the frame: tweener 0 already has this frame's sample, tweeners 2 to 4
    // do not.
    for (const auto& t : tweeners) atFinish.push_back(t->calls.size());
    tweeners[2]->SetEnabled(false);
    // Takes effect within the running frame, unlike a plain Destroy. The shared pointer in the
    // vector keeps the call list readable afterwards.
    platform::Object::DestroyImmediate(tweeners[3].get());
    added = UITweener::Begin<Recorder>(*GameObject::Create("Added"), 10.0f);
    // Thrown last, so the changes above are already made when the failure reaches the frame.
    throw std::runtime_error("finish failed");
  });
  support::LogCapture log(platform::LogLevel::Error);
  int frames = 0;
  // The limit of 20 frames, 0.4 s, ends the loop if the finish does not come; the assertion after
  // it then fails.
  while (atFinish.empty() && frames < 20) {
    driver.step(0.02);
    ++frames;
  }
  ASSERT_FALSE(atFinish.empty());
  // One update per frame, the failing frame included: the split list neither skips nor repeats the
  // behaviour in between.
  EXPECT_EQ(between->updates, frames);
  EXPECT_EQ(tweeners[0]->calls.size(), atFinish[0]);      // ran before the finish
  EXPECT_EQ(tweeners[2]->calls.size(), atFinish[2]);      // disabled: not stepped
  EXPECT_EQ(tweeners[3]->calls.size(), atFinish[3]);      // destroyed: not stepped
  EXPECT_EQ(tweeners[4]->calls.size(), atFinish[4] + 1);  // stepped once
  EXPECT_TRUE(added->calls.empty());                      // starts next frame
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_NE(log.texts()[0].find("finish failed"), std::string::npos);
  // The message names the class, the method and the object, which tells the failing tweener apart
  // from four others of its class.
  EXPECT_NE(log.texts()[0].find("Tests.Recorder.Update (Tweened1)"), std::string::npos);

  driver.step(0.02);
  EXPECT_EQ(between->updates, frames + 1);
  // Counts are still relative to the snapshot: tweener 0 had its sample for that frame and gains
  // one now, tweener 4 gained one then and one now.
  EXPECT_EQ(tweeners[0]->calls.size(), atFinish[0] + 1);
  EXPECT_EQ(tweeners[4]->calls.size(), atFinish[4] + 2);
  EXPECT_EQ(tweeners[2]->calls.size(), atFinish[2]);
  EXPECT_FALSE(added->calls.empty());
}

// Property tweeners are taken together, yet a finish still sees the ones
// before it sampled for this frame and the ones after it not yet.
TEST_F(UITweenerTest, AFinishSeesTheTweenersBeforeItSampledAndTheOnesAfterItNot) {
  std::vector<std::shared_ptr<GameObject>> objects;
  for (int i = 0; i < 3; ++i) objects.push_back(GameObject::Create("Scaled" + std::to_string(i)));
  // The outer two share duration and target and start together, so at the end of a frame their
  // scales have to be equal. A difference inside the callback can come from nothing but the order.
  const auto before = platform::TweenScale::Begin(*objects[0], 10.0f, {2, 2, 2});
  const auto ending = platform::TweenScale::Begin(*objects[1], 0.05f, {2, 2, 2});
  const auto after = platform::TweenScale::Begin(*objects[2], 10.0f, {2, 2, 2});
  std::vector<float> seen;
  ending->onFinished = UITweener::OnFinished([&](UITweener*) {
    // Element 0 is the tweener ahead of the ending one, element 1 the one behind it.
    seen = {objects[0]->transform()->localScale().x, objects[2]->transform()->localScale().x};
  });
  for (int frame = 0; frame < 20 && seen.empty(); ++frame) driver.step(0.02);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(objects[1]->transform()->localScale(), (Vector3{2, 2, 2}));
  // The first was already sampled when the callback looked, so its scale is the same after the
  // frame. The last was sampled later and its scale, growing towards 2, has moved on.
  EXPECT_EQ(objects[0]->transform()->localScale().x, seen[0]);
  EXPECT_GT(objects[2]->transform()->localScale().x, seen[1]);
  EXPECT_EQ(objects[0]->transform()->localScale(), objects[2]->transform()->localScale());
  EXPECT_FALSE(ending->enabled());
  EXPECT_TRUE(before->enabled());
  EXPECT_TRUE(after->enabled());
}

// A long run of tweeners of mixed kinds and settings is taken in batches;
// each must end every frame exactly where the same tweener ends when it runs
// alone (each of those is followed by another behaviour, so its run is one).
TEST_F(UITweenerTest, ABatchedRunEndsEachFrameWhereTweenersRunningAloneDo) {
  struct Setting {
    UITweener::Method method;
    UITweener::Style style;
    bool steeper;
    bool realTime;
    float delay;
    float duration;
  };
  // Seven entries against a kind cycle of 15 indices: the two lengths share no factor, so each
  // setting meets each kind within the first 105 tweeners.
  const Setting settings[] = {
      {UITweener::Method::EaseInOut, UITweener::Style::PingPong, false, true, 0, 0.3f},
      {UITweener::Method::EaseInOut, UITweener::Style::Loop, false, false, 0, 0.25f},
      {UITweener::Method::EaseIn, UITweener::Style::PingPong, false, true, 0, 0.4f},
      {UITweener::Method::EaseInOut, UITweener::Style::PingPong, true, true, 0.05f, 0.2f},
      {UITweener::Method::Linear, UITweener::Style::Once, false, true, 0, 0.15f},
      {UITweener::Method::BounceOut, UITweener::Style::Once, false, false, 0.1f, 0.5f},
      {UITweener::Method::EaseInOut, UITweener::Style::Once, false, true, 0.02f, 0.1f},
  };
  // Kinds change inside the batch: scale, position, and one that runs user code.
  enum Kind { kScale, kPosition, kRecorder };
  struct Side {
    std::shared_ptr<GameObject> object;
    std::shared_ptr<UITweener> tweener;
  };
  // Builds the same tweener for the same index, whatever the name, which makes the two sides
  // comparable. Index 7 gives setting 0, kind 7 / 5 = 1 (position) and target 2 + 3 = 5.
  const auto make = [&](int i, const std::string& name) {
    Side side{GameObject::Create(name), nullptr};
    const Setting& setting = settings[static_cast<std::size_t>(i) % std::size(settings)];
    const auto kind = static_cast<Kind>((i / 5) % 3);
    const float target = 2.0f + static_cast<float>(i % 4);
    if (kind == kScale) side.tweener = platform::TweenScale::Begin(*side.object, setting.duration, {target, 1, 3});
    if (kind == kPosition) side.tweener = platform::TweenPosition::Begin(*side.object, setting.duration, {target, -1, 0});
    if (kind == kRecorder) side.tweener = UITweener::Begin<Recorder>(*side.object, setting.duration);
    side.tweener->cycle.method = setting.method;
    // Set after Begin, which puts the style back to Once.
    side.tweener->cycle.style = setting.style;
    side.tweener->cycle.steeperCurves = setting.steeper;
    side.tweener->cycle.delay = setting.delay;
    side.tweener->ignoreTimeScale = setting.realTime;
    return side;
  };
  constexpr int kTweeners = 150;  // more than one batch
  std::vector<Side> together;
  std::vector<Side> alone;
  for (int i = 0; i < kTweeners; ++i) together.push_back(make(i, "Together" + std::to_string(i)));
  for (int i = 0; i < kTweeners; ++i) {
    alone.push_back(make(i, "Alone" + std::to_string(i)));
    // The counter parts each tweener from the next one in the frame's list, so no two of this side
    // are taken together.
    alone.back().object->AddComponent<Counter>();
  }
  // At half speed the real-time and game-time tweeners advance by different amounts in one frame,
  // so a batch that mixed up the two clocks would show.
  platform::Time::SetTimeScale(0.5);
  // Uneven steps add up to 0.1424 s per round. Sixty frames are ten rounds: 1.424 s of real time
  // and 0.712 s of game time, enough for the longest Once entry with its 0.1 s delay and 0.5 s
  // run.
  const double steps[] = {0.016, 0.0333, 0.02, 0.0071, 0.05, 0.016};
  for (int frame = 0; frame < 60; ++frame) {
    driver.step(steps[static_cast<std::size_t>(frame) % std::size(steps)]);
    for (int i = 0; i < kTweeners; ++i) {
      const auto& a = together[static_cast<std::size_t>(i)];
      const auto& b = alone[static_cast<std::size_t>(i)];
      // Exact comparison without a tolerance: a batch that rounds differently from a single step
      // fails here. The frame and index are printed to find the setting.
      ASSERT_EQ(a.object->transform()->localScale(), b.object->transform()->localScale()) << frame << " " << i;
      ASSERT_EQ(a.object->transform()->localPosition(), b.object->transform()->localPosition()) << frame << " " << i;
      ASSERT_EQ(a.tweener->tweenFactor(), b.tweener->tweenFactor()) << frame << " " << i;
      ASSERT_EQ(a.tweener->enabled(), b.tweener->enabled()) << frame << " " << i;
      if (const auto recorder = std::dynamic_pointer_cast<Recorder>(a.tweener)) {
        // The same index gives the same kind on both sides, so the first cast also vouches for
        // this one.
        const auto& other = std::static_pointer_cast<Recorder>(b.tweener)->calls;
        ASSERT_EQ(recorder->calls.size(), other.size()) << frame << " " << i;
        // Nothing is recorded during a delay. Index 10 is a recorder with setting 3, whose 0.05 s
        // outlasts the first step of 0.016 s, and back() needs an entry.
        if (!other.empty()) {
          ASSERT_EQ(recorder->calls.back().factor, other.back().factor) << frame << " " << i;
        }
      }
    }
  }
  // Some finished on the way, the others still run.
  EXPECT_FALSE(together[4].tweener->enabled());
  EXPECT_TRUE(together[0].tweener->enabled());
}

}  // namespace
