/*
 * Keeps one engine's tweens in two lists and moves them from a hook in that engine's Update phase.
 * Outside a pass a new tween goes straight into tweens_; during one it waits in joining_, so the
 * list being walked keeps its size. Update and Each both raise passes_, and whichever brings it
 * back to zero runs Sweep, which drops inactive tweens and takes in the waiting ones. The calls by
 * key or id come down to Each with a match and an action.
 */
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace platform::tween {

// The engine drops its hooks with itself; tweens held elsewhere forget it.
TweenEngine::~TweenEngine() {
  for (const auto* list : {&tweens_, &joining_}) {
    for (const auto& tween : *list) {
      // A tween that outlives the engine would otherwise write through a dangling pointer. One
      // that meanwhile reports to another engine's flag is left as it is.
      if (tween->offFlag_ == &wentOff_) tween->offFlag_ = nullptr;
    }
  }
}

TweenEngine& TweenEngine::Of(Engine& engine) {
  TweenEngine& tweens = engine.Service<TweenEngine>();
  // engine_ doubles as the mark that the hook is in place: a second hook would advance the tweens
  // twice a frame.
  if (tweens.engine_ != &engine) {
    tweens.engine_ = &engine;
    tweens.hook_ = engine.AddHook(FramePhase::Update, [&tweens, &engine] {
      const TimeState& time = engine.time();
      tweens.Update(static_cast<float>(time.deltaTime), static_cast<float>(time.unscaledDeltaTime));
    });
  }
  return tweens;
}

TweenEngine& TweenEngine::Current() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw std::logic_error("tweens need a running engine");
  return Of(*engine);
}

void TweenEngine::Adopt(std::shared_ptr<Tween> tween) {
  if (!tween) return;
  tween->offFlag_ = &wentOff_;
  // Sweep returns early while the flag is down, so a tween that is already over when added raises
  // it here, or it could stay in the list.
  if (!tween->active()) wentOff_ = true;
  (passes_ > 0 ? joining_ : tweens_).push_back(std::move(tween));
}

void TweenEngine::Update(float dt, float unscaledDt) {
  // A count, not a bool: a completion that calls Kill enters Each, which goes from 1 to 2 and back
  // to 1 and so does not sweep the list this loop is still walking.
  ++passes_;
  // A completion may add tweens (they wait in joining_) or kill any, but the
  // list itself only changes in Sweep, after the outermost pass: it keeps
  // every tween alive through the pass without a reference count per tween.
  for (const std::shared_ptr<Tween>& tween : tweens_) {
    Tween& t = *tween;
    t.Advance(t.unscaled() ? unscaledDt : dt);
  }
  --passes_;
  if (passes_ == 0) Sweep();
}

void TweenEngine::Sweep() {
  if (!wentOff_ && joining_.empty()) return;
  wentOff_ = false;
  const auto leave = [this](const std::shared_ptr<Tween>& t) {
    if (t->active()) return false;
    // A caller may still hold the tween; detached, it no longer raises the flag of a list it has
    // left.
    if (t->offFlag_ == &wentOff_) t->offFlag_ = nullptr;
    return true;
  };
  std::erase_if(tweens_, leave);
  for (auto& tween : joining_) {
    // A tween that joined and ended within the same pass never reaches tweens_.
    if (!leave(tween)) tweens_.push_back(std::move(tween));
  }
  joining_.clear();
}

// Calls `act` on each live match and counts those that return true: three matches of which one
// returns false give 2.
int TweenEngine::Each(const std::function<bool(const Tween&)>& match, const std::function<bool(Tween&)>& act) {
  ++passes_;
  int changed = 0;
  // The lists may grow while a completion runs: copy what is matched first.
  std::vector<std::shared_ptr<Tween>> matched;
  for (const auto* list : {&tweens_, &joining_}) {
    for (const auto& tween : *list) {
      if (tween->active() && match(*tween)) matched.push_back(tween);
    }
  }
  // A tween that an earlier `act` in this loop killed still gets its call; the copied pointer
  // keeps it alive until then.
  for (const auto& tween : matched) changed += act(*tween) ? 1 : 0;
  --passes_;
  if (passes_ == 0) Sweep();
  return changed;
}

int TweenEngine::EachKey(const HostObject* key, const std::function<bool(Tween&)>& act) {
  // Without this check a null key would match every live tween that has no target.
  if (key == nullptr) return 0;
  return Each([key](const Tween& t) { return t.target() == key; }, act);
}

int TweenEngine::EachId(std::string_view id, const std::function<bool(Tween&)>& act) {
  // Tweens without an id are ruled out, so an empty `id` changes nothing instead of matching all
  // of them.
  return Each([id](const Tween& t) { return !t.id().empty() && t.id() == id; }, act);
}

int TweenEngine::Complete(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.Complete(); });
}
int TweenEngine::Kill(const HostObject* key, bool complete) {
  return EachKey(key, [complete](Tween& t) { return t.Kill(complete); });
}
int TweenEngine::Flip(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.Flip(); });
}
int TweenEngine::Goto(const HostObject* key, float seconds, bool andPlay) {
  return EachKey(key, [seconds, andPlay](Tween& t) { return t.Goto(seconds, andPlay); });
}
int TweenEngine::Pause(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.Pause(); });
}
int TweenEngine::Play(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.Play(); });
}
int TweenEngine::PlayBackwards(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.PlayBackwards(); });
}
int TweenEngine::PlayForward(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.PlayForward(); });
}
int TweenEngine::Restart(const HostObject* key, bool includeDelay) {
  return EachKey(key, [includeDelay](Tween& t) { return t.Restart(includeDelay); });
}
int TweenEngine::Rewind(const HostObject* key, bool includeDelay) {
  return EachKey(key, [includeDelay](Tween& t) { return t.Rewind(includeDelay); });
}
int TweenEngine::TogglePause(const HostObject* key) {
  return EachKey(key, [](Tween& t) { return t.TogglePause(); });
}
int TweenEngine::Kill(std::string_view id, bool complete) {
  return EachId(id, [complete](Tween& t) { return t.Kill(complete); });
}
int TweenEngine::Pause(std::string_view id) {
  return EachId(id, [](Tween& t) { return t.Pause(); });
}
int TweenEngine::Play(std::string_view id) {
  return EachId(id, [](Tween& t) { return t.Play(); });
}
int TweenEngine::KillAll(bool complete) {
  return Each([](const Tween&) { return true; }, [complete](Tween& t) { return t.Kill(complete); });
}

std::size_t TweenEngine::Count() const {
  std::size_t count = 0;
  // Both lists count, and inactive tweens still waiting for Sweep do not: 5 in tweens_ with 1 just
  // killed, plus 2 joining, give 6.
  for (const auto* list : {&tweens_, &joining_}) {
    for (const auto& tween : *list) count += tween->active() ? 1 : 0;
  }
  return count;
}

std::size_t TweenEngine::PlayingCount() const {
  std::size_t count = 0;
  for (const auto* list : {&tweens_, &joining_}) {
    for (const auto& tween : *list) count += tween->playing() ? 1 : 0;
  }
  return count;
}

}  // namespace platform::tween
