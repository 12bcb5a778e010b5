#include "platform/engine/Messages.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"
#include "platform/runtime/TypedCall.h"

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

// The answers of the classes met during one message; few classes, so a flat
// list, and each component's answer is found by its place in it.
class Answers {
 public:
  explicit Answers(std::string_view name) : name_(name) {}
  std::uint32_t For(const Component& component) {
    const std::string_view className = component.ClassName();
    for (std::uint32_t i = 0; i < known_.size(); ++i) {
      const std::string_view known = known_[i].first;
      if (known.data() == className.data() || known == className) return i;
    }
    known_.emplace_back(className, Resolve(className, name_));
    return static_cast<std::uint32_t>(known_.size() - 1);
  }
  const Answer& operator[](std::uint32_t at) const { return known_[at].second; }
  std::string_view name() const { return name_; }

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

// The arguments of a typed call that takes none.
class NoArgs final : public CallArgs {
 public:
  std::size_t Count() const override { return 0; }
  bool Integer(std::size_t, std::int64_t&) override { return false; }
  bool Number(std::size_t, double&) override { return false; }
  bool Bool(std::size_t, bool&) override { return false; }
  bool Text(std::size_t, std::string_view&) override { return false; }
  bool Read(std::size_t, const ParamSpec&, Value&) override { return false; }
};

// Where the result of a message goes: nowhere.
class Dropped final : public CallResult {
 public:
  void Bool(bool) override {}
  void Integer(std::int64_t) override {}
  void Number(double) override {}
  void Text(std::string_view) override {}
  void Put(const Value&) override {}
};

// Calls a declared handler or method with the message's arguments, chosen
// and converted by the one overload rule. A handler taking nothing is called
// through its typed entry, with no Value made for its receiver.
void CallHandler(const MethodInfo& method, const std::shared_ptr<HostObject>& self, std::span<const Value> args) {
  // A handler without parameters takes the message without its argument.
  const bool withArgs = TakesCount(method, args.size()) || !TakesCount(method, 0);
  if (!withArgs) args = {};
  // Messages carry one argument or none: no allocation for those.
  ArgShape shapes[1];
  std::vector<ArgShape> manyShapes;
  std::span<ArgShape> shaped(shapes, args.size());
  if (args.size() > std::size(shapes)) {
    manyShapes.resize(args.size());
    shaped = manyShapes;
  }
  for (std::size_t i = 0; i < args.size(); ++i) shaped[i] = ShapeOf(args[i]);
  const Overload* chosen = ChooseOverload(method.overloads, shaped);
  if (chosen == nullptr) throw ScriptError(NoOverloadMessage(method.qualifiedName, method.overloads, shaped));
  if (args.empty() && chosen->typed) {
    NoArgs none;
    Dropped dropped;
    // An empty name: what the handler throws comes back as it was thrown.
    if (chosen->typed(std::string_view(), &self, none, dropped)) return;
  }
  Value few[2];
  std::vector<Value> many;
  Value* call = few;
  if (args.size() + 1 > std::size(few)) {
    many.resize(args.size() + 1);
    call = many.data();
  }
  call[0] = Value(self);
  for (std::size_t i = 0; i < args.size(); ++i) {
    call[i + 1] = chosen->variadic ? args[i] : CoerceArgument(chosen->params[i], args[i]);
  }
  chosen->invoke(std::span<const Value>(call, args.size() + 1));
}

// Calls the answer on one component; true when it had a receiver.
bool Deliver(const std::shared_ptr<HostObject>& self, Component& component, const Answer& answer,
             std::string_view name, std::span<const Value> args) {
  if (!answer.answers() || !component.IsAlive()) return false;
  try {
    if (answer.method != nullptr) {
      CallHandler(*answer.method, self, args);
      return true;
    }
    return answer.fallback->messageFallback(Value(self), name, args);
  } catch (const std::exception& error) {
    Log::Error("Exception in the message " + std::string(name) + " to '" + component.name() + "': " + error.what());
  } catch (...) {
    Log::Error("Exception in the message " + std::string(name) + " to '" + component.name() + "'");
  }
  return true;
}

// The components that answer, taken before any handler runs (a handler may
// add or remove components and objects) and held while the message goes
// round. Components that cannot answer are not held at all.
struct Receiver {
  std::shared_ptr<HostObject> self;
  Component* component;
  std::uint32_t answer;
};

void Collect(const GameObject& object, Answers& answers, std::vector<Receiver>& into) {
  for (const auto& component : object.components()) {
    if (!component->IsAlive()) continue;
    const std::uint32_t answer = answers.For(*component);
    if (answers[answer].answers()) into.push_back(Receiver{component, component.get(), answer});
  }
}

void CollectTree(const GameObject& object, Answers& answers, std::vector<Receiver>& into) {
  if (!object.IsAlive() || !object.activeInHierarchy()) return;
  Collect(object, answers, into);
  for (const Transform* child : object.transform()->children()) CollectTree(*child->gameObject(), answers, into);
}

bool Dispatch(const std::vector<Receiver>& receivers, const Answers& answers, std::span<const Value> args) {
  bool answered = false;
  for (const Receiver& receiver : receivers) {
    if (Deliver(receiver.self, *receiver.component, answers[receiver.answer], answers.name(), args)) answered = true;
  }
  return answered;
}

// The list of receivers of one message, kept by the engine between
// messages so a broadcast down a large tree does not ask the system for its
// memory each time. A message sent from inside a handler gets a list of its own.
struct ReceiverLists {
  std::vector<Receiver> spare;
};

class ReceiverList {
 public:
  ReceiverList() : lists_(Engine::Current() != nullptr ? &Engine::Current()->Service<ReceiverLists>() : nullptr) {
    if (lists_ != nullptr) list_.swap(lists_->spare);
  }
  ~ReceiverList() {
    list_.clear();
    if (lists_ != nullptr && list_.capacity() > lists_->spare.capacity()) list_.swap(lists_->spare);
  }
  ReceiverList(const ReceiverList&) = delete;
  ReceiverList& operator=(const ReceiverList&) = delete;
  std::vector<Receiver>& operator*() { return list_; }

 private:
  ReceiverLists* lists_;
  std::vector<Receiver> list_;
};

void NoReceiver(std::string_view kind, std::string_view name, const GameObject& target) {
  Log::Error(std::string(kind) + " " + std::string(name) + " has no receiver on '" + target.name() + "'");
}

}  // namespace

bool Messages::Send(GameObject& target, std::string_view method, std::span<const Value> args,
                    SendMessageOptions options) {
  if (!target.IsAlive()) return false;
  Answers answers(method);
  ReceiverList receivers;
  if (target.activeInHierarchy()) Collect(target, answers, *receivers);
  const bool answered = Dispatch(*receivers, answers, args);
  if (!answered && options == SendMessageOptions::RequireReceiver) NoReceiver("SendMessage", method, target);
  return answered;
}

bool Messages::Broadcast(GameObject& root, std::string_view method, std::span<const Value> args,
                         SendMessageOptions options) {
  if (!root.IsAlive()) return false;
  Answers answers(method);
  ReceiverList receivers;
  CollectTree(root, answers, *receivers);
  const bool answered = Dispatch(*receivers, answers, args);
  if (!answered && options == SendMessageOptions::RequireReceiver) NoReceiver("BroadcastMessage", method, root);
  return answered;
}

bool Messages::SendTo(Component& component, std::string_view method, std::span<const Value> args) {
  if (!component.IsAlive()) return false;
  Answers answers(method);
  const std::shared_ptr<HostObject> self = std::static_pointer_cast<HostObject>(component.shared_from_this());
  return Deliver(self, component, answers[answers.For(component)], method, args);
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
