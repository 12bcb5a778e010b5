#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/HostObject.h"
#include "platform/tween/Ease.h"

namespace platform {
class Object;
}  // namespace platform

namespace platform::tween {

class TweenEngine;

enum class LoopType : int { Restart = 0, Yoyo = 1, Incremental = 2 };

// How a rotation tween reads its Euler end angles.
enum class RotateMode : int {
  Fast = 0,           // the shortest way to the end rotation
  FastBeyond360 = 1,  // the angles themselves, so it may turn more than a full circle
  WorldAxisAdd = 2,   // the angles added to the start, about the world axes
  LocalAxisAdd = 3,   // the angles added to the start, about the local axes
};

// The one axis a vector tween writes; the others keep what they hold.
enum class AxisConstraint : int { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

// One animation on the engine's timeline: an optional delay, then `loops`
// plays of `duration` seconds (-1: for ever), then one completion call. A
// tween plays from the first engine update after it is made; its start
// value is read when its delay is over, not when it is made.
//
// A tween with a target is found by it (and by its id) for the control calls,
// and stops quietly, without its completion, once the target is destroyed.
class Tween : public HostObject {
  PLATFORM_CLASS("DererOzod.Tween")

 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween() override = default;

  // ---- Options --------------------------------------------------------------
  Tween& SetEase(Ease ease);
  Ease ease() const { return ease_; }
  Tween& SetDelay(float seconds);
  float delay() const { return delay_; }
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  Tween& SetTarget(std::shared_ptr<HostObject> target);
  HostObject* target() const { return target_.get(); }
  Tween& SetId(std::string id) { id_ = std::move(id); return *this; }
  const std::string& id() const { return id_; }
  // Real time instead of game time: the tween ignores the time scale.
  Tween& SetUnscaled(bool unscaled) { unscaled_ = unscaled; return *this; }
  bool unscaled() const { return unscaled_; }
  // Off: the tween stays on the engine after it completes, for a restart.
  Tween& SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }
  // The one completion call; replaces any set before.
  Tween& OnComplete(std::function<void()> onComplete) { onComplete_ = std::move(onComplete); return *this; }
  bool hasCompletion() const { return static_cast<bool>(onComplete_); }

  // ---- State ----------------------------------------------------------------
  float duration() const { return duration_; }
  // Time into the plays (delay not counted), 0 .. duration × loops.
  float elapsed() const { return position_; }
  bool active() const { return active_; }
  bool playing() const { return active_ && playing_; }
  bool backwards() const { return backwards_; }
  bool completed() const { return completed_; }
  int completions() const { return completions_; }

  // ---- Control (each true when it changed the tween) -------------------------
  bool Play();
  bool Pause();
  bool TogglePause();
  bool PlayForward();
  bool PlayBackwards();
  bool Flip();
  // Back to the start and playing forwards, the delay again when asked.
  bool Restart(bool includeDelay = true);
  // Back to the start, paused, the delay again when asked.
  bool Rewind(bool includeDelay = true);
  // To the end at once, with the completion; not for a tween that loops for ever.
  bool Complete();
  // Off the engine at its next update; completed first when asked.
  bool Kill(bool complete = false);
  // To `seconds` into the plays (the delay skipped); playing when asked.
  bool Goto(float seconds, bool andPlay = false);

  // One engine update of `dt` seconds. Only the engine calls it.
  void Advance(float dt);

 protected:
  explicit Tween(float duration);

  // Reads the start value (once, when the delay is first over).
  virtual void Startup() = 0;
  // Writes the value at eased fraction `eased`, `cycle` plays on for
  // incremental loops (0 otherwise).
  virtual void Apply(float eased, int cycle) = 0;

 private:
  friend class TweenEngine;

  bool TargetGone() const;
  // Off the engine's list at the end of its pass; the engine sweeps only
  // after a pass in which some tween went off.
  void Deactivate() {
    active_ = false;
    if (offFlag_ != nullptr) *offFlag_ = true;
  }
  float Total() const;
  // The play the position is in and the time into it, worked out from the
  // position: for jumps (a restart, a goto, the end). A frame moves them on
  // by its time instead, with no division.
  void PlaceCycle();
  void StepCycle(float dt);
  void EnsureStarted();
  void Render();
  void Finish();

  // What every frame reads comes first, to share the first cache lines.
  float duration_;
  float perSecond_;       // 1 / duration (0 for none): the fraction of a play one second is
  float position_ = 0;
  float cycleTime_ = 0;  // time into the current play
  int cycle_ = 0;        // whole plays behind the position (at most loops - 1)
  float delayLeft_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::Unset;
  EaseCurve curve_;
  // The target as a scene object, whose liveness is a flag read without a
  // virtual call; null for other targets.
  const Object* sceneTarget_ = nullptr;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool active_ = true;
  bool playing_ = true;
  bool backwards_ = false;
  bool started_ = false;
  bool completed_ = false;
  int completions_ = 0;
  float delay_ = 0;
  bool* offFlag_ = nullptr;  // the engine's, while it holds this tween
  std::shared_ptr<HostObject> target_;
  std::string id_;
  std::function<void()> onComplete_;
};

}  // namespace platform::tween
