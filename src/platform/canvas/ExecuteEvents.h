#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentCast.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {

// Delivery of one UI event to its handlers: the components of an object
// that implement the handler interface and are alive, on an object active
// in the hierarchy, and enabled when they are behaviours. A handler that
// throws is logged and delivery goes on. Main thread only.
class ExecuteEvents {
 public:
  static bool Receives(const Component& component) {
    if (!component.IsAlive()) return false;
    const GameObject* owner = component.gameObject();
    if (owner == nullptr || !owner->activeInHierarchy()) return false;
    const auto* behaviour = ComponentCast<Behaviour>(component);
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
  }

  // Calls `deliver` on every receiving handler of the kind on the object, in
  // component order; the number called.
  template <class Handler, class Deliver>
  static int Execute(GameObject& object, std::string_view event, const Deliver& deliver) {
    const Handlers<Handler> handlers(object);
    return handlers.Run(object, event, deliver);
  }

  // The object itself or its nearest parent with a receiving handler of the kind.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* target) {
    for (Transform* at = target != nullptr ? target->transform() : nullptr; at != nullptr; at = at->parent()) {
      if (HasHandler<Handler>(*at->gameObject())) return at->gameObject();
    }
    return nullptr;
  }

  // Delivers to the nearest handler up the tree; the object that received it,
  // or null. `found(receiver)` runs first, once the receiver is known (the
  // event data names it).
  template <class Handler, class Deliver, class Found>
  static GameObject* ExecuteHierarchy(GameObject* target, std::string_view event, const Deliver& deliver,
                                      const Found& found) {
    for (Transform* at = target != nullptr ? target->transform() : nullptr; at != nullptr; at = at->parent()) {
      GameObject* receiver = at->gameObject();
      // The handlers are held until the end: a handler may destroy the
      // receiver, whose memory they keep.
      const Handlers<Handler> handlers(*receiver);
      if (handlers.empty()) continue;
      found(receiver);
      handlers.Run(*receiver, event, deliver);
      return receiver;
    }
    found(static_cast<GameObject*>(nullptr));
    return nullptr;
  }
  template <class Handler, class Deliver>
  static GameObject* ExecuteHierarchy(GameObject* target, std::string_view event, const Deliver& deliver) {
    return ExecuteHierarchy<Handler>(target, event, deliver, [](GameObject*) {});
  }

  template <class Handler>
  static bool HasHandler(const GameObject& object) {
    if (!object.IsAlive()) return false;
    for (const auto& component : object.components()) {
      if (ComponentCast<Handler>(*component) != nullptr && Receives(*component)) return true;
    }
    return false;
  }

 private:
  // The receiving handlers of an object, taken before any of them runs (a
  // handler may add or remove components) and held while they run. An
  // object mostly has one handler of a kind: that one is kept in place, so
  // an event allocates nothing.
  template <class Handler>
  class Handlers {
   public:
    explicit Handlers(const GameObject& object) {
      if (!object.IsAlive()) return;
      for (const auto& component : object.components()) {
        Handler* handler = ComponentCast<Handler>(*component);
        if (handler == nullptr || !Receives(*component)) continue;
        if (first_.handler == nullptr) {
          first_ = Entry{component, handler};
        } else {
          more_.push_back(Entry{component, handler});
        }
      }
    }
    Handlers(const Handlers&) = delete;
    Handlers& operator=(const Handlers&) = delete;

    bool empty() const { return first_.handler == nullptr; }

    template <class Deliver>
    int Run(const GameObject& object, std::string_view event, const Deliver& deliver) const {
      if (empty()) return 0;
      // Nothing has run since the first was found receiving.
      Call(first_, object, event, deliver);
      int delivered = 1;
      for (const Entry& entry : more_) {
        if (!Receives(*entry.component)) continue;  // an earlier handler may have switched it off
        Call(entry, object, event, deliver);
        ++delivered;
      }
      return delivered;
    }

   private:
    struct Entry {
      std::shared_ptr<Component> component;
      Handler* handler = nullptr;
    };

    template <class Deliver>
    static void Call(const Entry& entry, const GameObject& object, std::string_view event, const Deliver& deliver) {
      try {
        deliver(*entry.handler);
      } catch (const std::exception& error) {
        Report(object, event, error.what());
      } catch (...) {
        Report(object, event, nullptr);
      }
    }

    Entry first_;
    std::vector<Entry> more_;
  };

  static void Report(const GameObject& object, std::string_view event, const char* what);
};

}  // namespace platform
