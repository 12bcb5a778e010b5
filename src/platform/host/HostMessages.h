#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Component;

// Messages from the host to named scene objects, the way the Java side calls
// back into the client: a text for a method of the components on the object
// with that name. Send may be called from any thread; messages queue and are
// delivered on the main thread, in the order sent, once per frame (before
// Start and Update) by a hook of the current engine. A component receives a
// method's messages once it has registered a receiver for it; the
// registration ends with the component. A message for an object that is not
// there, or that has no receiver for the method, is dropped with a warning.
// Message texts are never logged: they can carry what the host was asked for.
class HostMessages {
 public:
  using Receiver = std::function<void(const std::string& text)>;

  HostMessages() = delete;

  static void Send(std::string objectName, std::string method, std::string text);

  // Main thread. `receiver` is called only while `component` is alive, so it
  // may hold the component by plain pointer. Several receivers of one
  // component for one method all run, in the order registered.
  static void AddReceiver(const std::shared_ptr<Component>& component, std::string method, Receiver receiver);
  // Drops the receivers `component` registered for `method`.
  static void RemoveReceiver(const Component& component, std::string_view method);

  // Delivers everything queued so far; the engine hook calls it each frame.
  // A receiver's exception is logged and delivery goes on.
  static void DeliverPending();
  static std::size_t PendingCount();
};

}  // namespace platform
