#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace platform {

class Component;
class Engine;

// Delayed calls of a component's own method by name, in game time (the
// time scale slows them): a component's Invoke, InvokeRepeating and
// CancelInvoke keep their calls here. One per engine, hooked into its frame
// right after Update on first use. A call falls due in the first frame whose
// game time has reached it; a repeating call that several intervals of one
// frame have passed runs once for each (at most 100 a frame). The call goes
// through message dispatch to that component alone (Messages::SendTo); a
// component without the method gets a logged error and its call is dropped,
// a destroyed one's calls are dropped silently. Main thread only.
class Invoker {
 public:
  static Invoker* Current();

  void Add(const std::shared_ptr<Component>& owner, std::string_view method, double delay, double repeatRate);
  // Every call of the owner, or those of one method.
  void Cancel(const Component& owner);
  void Cancel(const Component& owner, std::string_view method);
  bool IsInvoking(const Component& owner) const;
  bool IsInvoking(const Component& owner, std::string_view method) const;

  Invoker() = default;
  Invoker(const Invoker&) = delete;
  Invoker& operator=(const Invoker&) = delete;
  ~Invoker();

 private:
  struct Call {
    Handle<Component> owner;
    const Component* key = nullptr;
    std::string method;
    double due = 0;
    double repeat = 0;  // 0: once
    bool cancelled = false;
  };
  void Attach(Engine& engine);
  void Run();

  Engine* engine_ = nullptr;
  int hook_ = 0;
  std::vector<Call> calls_;
};

}  // namespace platform
