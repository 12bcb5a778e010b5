#include "platform/host/HostMessages.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform {
namespace {

struct Message {
  std::string objectName;
  std::string method;
  std::string text;
};

// Sent from any thread, taken by the main thread.
struct Queue {
  std::mutex mutex;
  std::vector<Message> messages;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// The receivers of one engine's components; made with the first receiver,
// which also gives the engine its delivery hook.
struct Receivers {
  struct Entry {
    Handle<Component> component;
    const Component* key;
    std::string method;
    HostMessages::Receiver receiver;
  };
  std::vector<Entry> entries;

  Receivers() {
    if (Engine* engine = Engine::Current()) {
      engine->AddHook(FramePhase::Input, [] { HostMessages::DeliverPending(); });
    }
  }
  void Prune() {
    std::erase_if(entries, [](const Entry& entry) { return !entry.component; });
  }
};

void Deliver(Receivers& receivers, const Message& message) {
  std::shared_ptr<GameObject> object = GameObject::Find(message.objectName);
  if (!object) {
    Log::Warning("HostMessages: no object named " + message.objectName + " for " + message.method);
    return;
  }
  // A snapshot: a receiver may register or drop receivers while it runs.
  std::vector<Receivers::Entry> matching;
  for (const auto& component : object->components()) {
    for (const auto& entry : receivers.entries) {
      if (entry.key == component.get() && entry.component && entry.method == message.method) {
        matching.push_back(entry);
      }
    }
  }
  if (matching.empty()) {
    Log::Warning("HostMessages: " + message.objectName + " has no receiver for " + message.method);
    return;
  }
  for (const auto& entry : matching) {
    if (!entry.component) continue;  // destroyed by an earlier receiver of this message
    try {
      entry.receiver(message.text);
    } catch (const std::exception& error) {
      Log::Error("HostMessages: " + message.objectName + "." + message.method + " failed: " + error.what());
    }
  }
}

}  // namespace

void HostMessages::Send(std::string objectName, std::string method, std::string text) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.messages.push_back(Message{std::move(objectName), std::move(method), std::move(text)});
}

void HostMessages::AddReceiver(const std::shared_ptr<Component>& component, std::string method, Receiver receiver) {
  Engine* engine = Engine::Current();
  if (!engine || !component || !receiver) return;
  auto& receivers = engine->Service<Receivers>();
  receivers.Prune();
  receivers.entries.push_back(Receivers::Entry{component, component.get(), std::move(method), std::move(receiver)});
}

void HostMessages::RemoveReceiver(const Component& component, std::string_view method) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  std::erase_if(engine->Service<Receivers>().entries, [&](const Receivers::Entry& entry) {
    return entry.key == &component && entry.method == method;
  });
}

void HostMessages::DeliverPending() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  std::vector<Message> batch;
  {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    batch.swap(queue.messages);
  }
  if (batch.empty()) return;
  auto& receivers = engine->Service<Receivers>();
  receivers.Prune();
  for (const Message& message : batch) Deliver(receivers, message);
}

std::size_t HostMessages::PendingCount() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  return queue.messages.size();
}

}  // namespace platform
