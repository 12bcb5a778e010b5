#include "platform/engine/Messages.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"

namespace platform {
namespace {

// How one class answers one method name, found once per message and class.
struct Answer {
  const MethodInfo* method = nullptr;    // a declared handler or instance method
  const ClassInfo* fallback = nullptr;   // else the class that looks names up itself
  bool answers() const { return method != nullptr || fallback != nullptr; }
};

Answer Resolve(std::string_view className, std::string_view name) {
  const ClassRegistry& registry = ClassRegistry::Global();
  const ClassInfo* info = registry.Find(className);
  if (info == nullptr) return {};
  Answer answer;
  for (const ClassInfo* at : registry.Chain(*info)) {
    if (const MethodInfo* handler = at->FindMessageHandler(name)) return {handler, nullptr};
    if (const MethodInfo* method = at->FindMethod(name, false)) return {method, nullptr};
    if (answer.fallback == nullptr && at->messageFallback) answer.fallback = at;
  }
  return answer;
}

// The answers of the classes met during one message; few classes, so a flat list.
class Answers {
 public:
  explicit Answers(std::string_view name) : name_(name) {}
  const Answer& For(const Component& component) {
    const std::string_view className = component.ClassName();
    for (const auto& [known, answer] : known_) {
      if (known.data() == className.data() || known == className) return answer;
    }
    return known_.emplace_back(className, Resolve(className, name_)).second;
  }

 private:
  std::string_view name_;
  std::vector<std::pair<std::string_view, Answer>> known_;
};

bool TakesCount(const MethodInfo& method, std::size_t count) {
  for (const Overload& overload : method.overloads) {
    if (overload.variadic || overload.params.size() == count) return true;
  }
  return false;
}

// Calls the answer on one component; true when it had a receiver.
bool Deliver(Component& component, const Answer& answer, std::string_view name, std::span<const Value> args) {
  if (!answer.answers() || !component.IsAlive()) return false;
  const Value self(std::static_pointer_cast<HostObject>(component.shared_from_this()));
  try {
    if (answer.method != nullptr) {
      // A handler without parameters takes the message without its argument.
      const bool withArgs = TakesCount(*answer.method, args.size()) || !TakesCount(*answer.method, 0);
      const std::size_t count = 1 + (withArgs ? args.size() : 0);
      // Messages carry one argument or none: no allocation for those.
      Value few[2];
      std::vector<Value> many;
      Value* call = few;
      if (count > 2) {
        many.resize(count);
        call = many.data();
      }
      call[0] = self;
      for (std::size_t i = 1; i < count; ++i) call[i] = args[i - 1];
      InvokeMethod(*answer.method, std::span<const Value>(call, count));
      return true;
    }
    return answer.fallback->messageFallback(self, name, args);
  } catch (const std::exception& error) {
    Log::Error("Exception in the message " + std::string(name) + " to '" + component.name() + "': " + error.what());
  } catch (...) {
    Log::Error("Exception in the message " + std::string(name) + " to '" + component.name() + "'");
  }
  return true;
}

// The live components of an object, taken before any handler runs: a
// handler may add or remove components.
void Collect(const GameObject& object, std::vector<std::shared_ptr<Component>>& into) {
  for (const auto& component : object.components()) {
    if (component->IsAlive()) into.push_back(component);
  }
}

void CollectTree(const GameObject& object, std::vector<std::shared_ptr<Component>>& into) {
  if (!object.IsAlive() || !object.activeInHierarchy()) return;
  Collect(object, into);
  for (const Transform* child : object.transform()->children()) CollectTree(*child->gameObject(), into);
}

bool Dispatch(const std::vector<std::shared_ptr<Component>>& receivers, std::string_view name,
              std::span<const Value> args) {
  Answers answers(name);
  bool answered = false;
  for (const auto& component : receivers) {
    if (Deliver(*component, answers.For(*component), name, args)) answered = true;
  }
  return answered;
}

void NoReceiver(std::string_view kind, std::string_view name, const GameObject& target) {
  Log::Error(std::string(kind) + " " + std::string(name) + " has no receiver on '" + target.name() + "'");
}

}  // namespace

bool Messages::Send(GameObject& target, std::string_view method, std::span<const Value> args,
                    SendMessageOptions options) {
  if (!target.IsAlive()) return false;
  std::vector<std::shared_ptr<Component>> receivers;
  if (target.activeInHierarchy()) Collect(target, receivers);
  const bool answered = Dispatch(receivers, method, args);
  if (!answered && options == SendMessageOptions::RequireReceiver) NoReceiver("SendMessage", method, target);
  return answered;
}

bool Messages::Broadcast(GameObject& root, std::string_view method, std::span<const Value> args,
                         SendMessageOptions options) {
  if (!root.IsAlive()) return false;
  std::vector<std::shared_ptr<Component>> receivers;
  CollectTree(root, receivers);
  const bool answered = Dispatch(receivers, method, args);
  if (!answered && options == SendMessageOptions::RequireReceiver) NoReceiver("BroadcastMessage", method, root);
  return answered;
}

bool Messages::SendTo(Component& component, std::string_view method, std::span<const Value> args) {
  if (!component.IsAlive()) return false;
  Answers answers(method);
  return Deliver(component, answers.For(component), method, args);
}

// The argument given is none when the caller gave none: handlers that take
// one get none, handlers without parameters are called without it.
bool GameObject::SendMessage(std::string_view method, const Value& value, SendMessageOptions options) {
  return Messages::Send(*this, method, std::span<const Value>(&value, 1), options);
}

bool GameObject::BroadcastMessage(std::string_view method, const Value& value, SendMessageOptions options) {
  return Messages::Broadcast(*this, method, std::span<const Value>(&value, 1), options);
}

}  // namespace platform
