#pragma once

#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {

// Delivery of one UI event to its handlers: the components of an object
// that implement the handler interface and are alive, on an object active
// in the hierarchy, and enabled when they are behaviours. A handler that
// throws is logged and delivery goes on. Main thread only.
class ExecuteEvents {
 public:
  static bool Receives(const Component& component);

  // Calls `deliver` on every receiving handler of the kind on the object, in
  // component order; the number called.
  template <class Handler, class Deliver>
  static int Execute(GameObject& object, std::string_view event, const Deliver& deliver) {
    int delivered = 0;
    for (const auto& component : Handlers<Handler>(object)) {
      if (!Receives(*component)) continue;  // an earlier handler may have switched it off
      ++delivered;
      try {
        deliver(*dynamic_cast<Handler*>(component.get()));
      } catch (const std::exception& error) {
        Report(object, event, error.what());
      } catch (...) {
        Report(object, event, nullptr);
      }
    }
    return delivered;
  }

  // The object itself or its nearest parent with a receiving handler of the kind.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* target) {
    for (Transform* at = target != nullptr ? target->transform() : nullptr; at != nullptr; at = at->parent()) {
      if (HasHandler<Handler>(*at->gameObject())) return at->gameObject();
    }
    return nullptr;
  }

  // Delivers to the nearest handler up the tree; the object that received it, or null.
  template <class Handler, class Deliver>
  static GameObject* ExecuteHierarchy(GameObject* target, std::string_view event, const Deliver& deliver) {
    GameObject* receiver = GetEventHandler<Handler>(target);
    if (receiver == nullptr) return nullptr;
    const auto keep = receiver->shared_from_this();  // a handler may destroy it
    Execute<Handler>(*receiver, event, deliver);
    return receiver;
  }

  template <class Handler>
  static bool HasHandler(const GameObject& object) {
    if (!object.IsAlive()) return false;
    for (const auto& component : object.components()) {
      if (dynamic_cast<Handler*>(component.get()) != nullptr && Receives(*component)) return true;
    }
    return false;
  }

 private:
  template <class Handler>
  static std::vector<std::shared_ptr<Component>> Handlers(const GameObject& object) {
    std::vector<std::shared_ptr<Component>> found;
    if (!object.IsAlive()) return found;
    for (const auto& component : object.components()) {
      if (dynamic_cast<Handler*>(component.get()) != nullptr && Receives(*component)) found.push_back(component);
    }
    return found;
  }
  static void Report(const GameObject& object, std::string_view event, const char* what);
};

}  // namespace platform
