#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform {
class Engine;
class HostObject;
}  // namespace platform

namespace platform::tween {

// The running tweens of one engine, advanced once a frame right after the
// behaviours' Update: game time, or real time for unscaled tweens. A tween
// added during a pass (say from a completion) first moves on the next one.
// Killed and completed tweens leave after the pass. Main thread only.
class TweenEngine {
 public:
  TweenEngine() = default;
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;
  ~TweenEngine();

  // The engine's tweens, hooked into its frame the first time.
  static TweenEngine& Of(Engine& engine);
  // Those of the current engine; throws std::logic_error when there is none.
  static TweenEngine& Current();

  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
    Adopt(tween);
    return tween;
  }

  // The control calls by key: every live tween whose target is `key`, or
  // whose id is the text `id`. Each returns how many tweens it changed.
  int Complete(const HostObject* key);
  int Kill(const HostObject* key, bool complete = false);
  int Flip(const HostObject* key);
  int Goto(const HostObject* key, float seconds, bool andPlay = false);
  int Pause(const HostObject* key);
  int Play(const HostObject* key);
  int PlayBackwards(const HostObject* key);
  int PlayForward(const HostObject* key);
  int Restart(const HostObject* key, bool includeDelay = true);
  int Rewind(const HostObject* key, bool includeDelay = true);
  int TogglePause(const HostObject* key);
  int Kill(std::string_view id, bool complete = false);
  int Pause(std::string_view id);
  int Play(std::string_view id);
  int KillAll(bool complete = false);

  // Live tweens (not killed, not completed and removed).
  std::size_t Count() const;
  // Tweens, of all, that are playing now.
  std::size_t PlayingCount() const;

  // One pass: game-time tweens by `dt`, unscaled ones by `unscaledDt`.
  void Update(float dt, float unscaledDt);

 private:
  void Adopt(std::shared_ptr<Tween> tween);
  int Each(const std::function<bool(const Tween&)>& match, const std::function<bool(Tween&)>& act);
  int EachKey(const HostObject* key, const std::function<bool(Tween&)>& act);
  int EachId(std::string_view id, const std::function<bool(Tween&)>& act);
  void Sweep();

  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> joining_;  // added during a pass
  bool wentOff_ = false;  // a tween went off since the last sweep
  int passes_ = 0;
  Engine* engine_ = nullptr;
  int hook_ = 0;
};

}  // namespace platform::tween
