#pragma once

#include <span>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

class Component;
class GameObject;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

// Messages sent to scene objects by method name, answered through the one
// class registry (ClassRegistry::Global()): a component answers when its class (or a base) declares a
// message handler or an instance method of that name, or when its class
// answers by a lookup of its own (a script behaviour calls its table's
// function of that name). A handler taking no parameters is called without
// the argument; one that throws is logged and the others still run.
//
// A destroyed object receives nothing and that is never an error; an object
// that is not active in the hierarchy receives nothing either. Without a
// receiver, a message that requires one is a logged error; one that does not
// is silently dropped. Main thread only.
class Messages {
 public:
  // To every live component of `target`, enabled or not. True when one answered.
  static bool Send(GameObject& target, std::string_view method, std::span<const Value> args = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // To every live component of `root` and of each descendant active in the
  // hierarchy, depth first, a parent before its children.
  static bool Broadcast(GameObject& root, std::string_view method, std::span<const Value> args = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // To one component only (a delayed call of its own method). False, silently,
  // when it has no such method or is destroyed.
  static bool SendTo(Component& component, std::string_view method, std::span<const Value> args = {});
};

}  // namespace platform
