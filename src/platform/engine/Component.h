#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {

class Component;
class GameBehaviour;

// The per-frame hooks a behaviour class overrides; only overriders are called.
enum HookBits : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
};

// Runs one hook (a HookBits value) for behaviours[0] and as many of those
// after it as it can take at once (null entries are behaviours that left
// during the pass: skipped); returns how many entries it went past.
using PassRunner = std::size_t (*)(std::uint32_t hook, GameBehaviour* const* behaviours, std::size_t count);

// What the engine knows of one component class: its name, which hooks it
// overrides, how to make one and how to copy one into another object.
//
// A class may run a hook for a whole run of its kind at once: it declares
// `using PassClass = Itself;` and `static std::size_t RunPass(...)` (a
// PassRunner); its subclasses share the runner for each hook they do not
// override themselves.
struct ComponentType {
  std::string_view className;
  std::uint32_t hooks = 0;
  PassRunner passRunner = nullptr;
  std::uint32_t passHooks = 0;  // the hooks passRunner runs
  std::function<std::shared_ptr<Component>()> create;                  // empty when not default-constructible
  std::function<std::shared_ptr<Component>(const Component&)> clone;  // empty when not copyable
  const std::type_info* exactType = nullptr;  // the class itself, typeid(T)
  // Where the interfaces asked of components of exactly this class sit in
  // them (ComponentCast.h): each found once by dynamic_cast, then known.
  // Main thread only, like every engine object.
  mutable std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> casts;

  template <class T>
  static const ComponentType& Of();
};

// A part attached to a game object. Components are made by GameObject::AddComponent.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_.get(); }
  std::shared_ptr<GameObject> gameObjectShared() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  const ComponentType& type() const { return *type_; }
  // Null until the component is attached.
  const ComponentType* typeIfAttached() const { return type_; }
  const std::string& name() const override;

  // Hooks. Awake and OnEnable run inside AddComponent and Instantiate;
  // Start before the first Update; OnDisable and OnDestroy at destruction.
  virtual void Awake() {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}

 private:
  friend class World;
  friend class GameObject;
  std::shared_ptr<GameObject> gameObject_;
  const ComponentType* type_ = nullptr;
  bool awoken_ = false;
};

// A component that can be switched on and off.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  virtual void OnEnable() {}
  virtual void OnDisable() {}

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

 private:
  friend class World;
  bool enabled_ = true;
  bool live_ = false;  // OnEnable has run and OnDisable has not
};

// A behaviour with the per-frame hooks and step sequences.
class GameBehaviour : public Behaviour {
 public:
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Runs the routine's first step now; returns an id for StopCoroutine (0
  // when the routine already ended within that step).
  int StartCoroutine(Routine routine);
  void StopCoroutine(int id);
  void StopAllCoroutines();

  // Calls this component's own method `methodName` by name after `time`
  // seconds of game time (see Invoker); InvokeRepeating then every
  // `repeatRate` seconds (0 or less: once).
  void Invoke(std::string_view methodName, float time);
  void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view methodName) const;

 protected:
  GameBehaviour() = default;
  GameBehaviour(const GameBehaviour& other) : Behaviour(other), usedHooks_(other.usedHooks_) {}

  // Which of the hooks its class overrides this behaviour uses now (HookBits);
  // the others are not called, so a behaviour whose class has a FixedUpdate
  // it is not using now costs the fixed steps nothing. All of them unless set.
  void UseHooks(std::uint32_t hooks);
  std::uint32_t usedHooks() const { return usedHooks_; }

 private:
  friend class World;
  std::uint32_t usedHooks_ = kHookUpdate | kHookLateUpdate | kHookFixedUpdate;
  bool started_ = false;
  // The world's bookkeeping: when it was attached (the order its lists keep),
  // and its places in them, so joining and leaving one costs the same
  // however many behaviours there are.
  std::uint64_t attachOrder_ = 0;
  std::uint32_t allSlot_ = UINT32_MAX;
  std::uint32_t startSlot_ = UINT32_MAX;
  std::uint32_t runSlots_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
};

template <class T>
const ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>);
  static const ComponentType type = [] {
    ComponentType t;
    t.className = T::kClassName;
    t.exactType = &typeid(T);
    if constexpr (std::is_base_of_v<GameBehaviour, T>) {
      if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&GameBehaviour::Update)>) t.hooks |= kHookUpdate;
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&GameBehaviour::LateUpdate)>)
        t.hooks |= kHookLateUpdate;
      if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&GameBehaviour::FixedUpdate)>)
        t.hooks |= kHookFixedUpdate;
      if constexpr (requires { typename T::PassClass; }) {
        using P = typename T::PassClass;
        t.passRunner = &P::RunPass;
        if constexpr (std::is_same_v<decltype(&T::Update), decltype(&P::Update)>) t.passHooks |= kHookUpdate;
        if constexpr (std::is_same_v<decltype(&T::LateUpdate), decltype(&P::LateUpdate)>) t.passHooks |= kHookLateUpdate;
        if constexpr (std::is_same_v<decltype(&T::FixedUpdate), decltype(&P::FixedUpdate)>) t.passHooks |= kHookFixedUpdate;
      }
    }
    if constexpr (std::is_default_constructible_v<T>) {
      t.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    }
    if constexpr (std::is_copy_constructible_v<T>) {
      t.clone = [](const Component& source) {
        return std::static_pointer_cast<Component>(std::make_shared<T>(static_cast<const T&>(source)));
      };
    }
    return t;
  }();
  return type;
}

}  // namespace platform
