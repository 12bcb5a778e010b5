#include "platform/engine/Invoker.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Messages.h"

namespace platform {
namespace {

constexpr int kMostCallsAFrame = 100;
// Delays come as floats: a call due within this of the frame's time is due
// (0.1f summed is not quite 0.1 summed).
constexpr double kDueSlack = 1e-6;

}  // namespace

Invoker::~Invoker() {
  if (engine_ != nullptr) engine_->RemoveHook(hook_);
}

Invoker* Invoker::Current() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return nullptr;
  Invoker& invoker = engine->Service<Invoker>();
  if (invoker.engine_ == nullptr) invoker.Attach(*engine);
  return &invoker;
}

void Invoker::Attach(Engine& engine) {
  engine_ = &engine;
  hook_ = engine.AddHook(FramePhase::Update, [this] { Run(); });
}

void Invoker::Add(const std::shared_ptr<Component>& owner, std::string_view method, double delay, double repeatRate) {
  if (!owner || !owner->IsAlive()) return;
  calls_.push_back(Call{owner, owner.get(), std::string(method), engine_->time().time + std::max(0.0, delay),
                        std::max(0.0, repeatRate), false});
}

void Invoker::Cancel(const Component& owner) {
  for (Call& call : calls_) {
    if (call.key == &owner) call.cancelled = true;
  }
}

void Invoker::Cancel(const Component& owner, std::string_view method) {
  for (Call& call : calls_) {
    if (call.key == &owner && call.method == method) call.cancelled = true;
  }
}

bool Invoker::IsInvoking(const Component& owner) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& call) { return call.key == &owner && !call.cancelled && call.owner; });
}

bool Invoker::IsInvoking(const Component& owner, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
    return call.key == &owner && call.method == method && !call.cancelled && call.owner;
  });
}

void Invoker::Run() {
  const double now = engine_->time().time;
  // Calls added by a call wait for the next frame; indices stay valid as the list grows.
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    for (int times = 0; times < kMostCallsAFrame; ++times) {
      Call& call = calls_[i];
      if (call.cancelled || call.due > now + kDueSlack) break;
      Component* owner = call.owner.get();
      if (owner == nullptr) {
        call.cancelled = true;
        break;
      }
      if (call.repeat > 0) {
        call.due += call.repeat;
      } else {
        call.cancelled = true;
      }
      const std::string method = call.method;  // the call may grow the list
      if (!Messages::SendTo(*owner, method)) {
        Log::Error("Invoke: " + std::string(owner->ClassName()) + "." + method + " could not be called");
        calls_[i].cancelled = true;
        break;
      }
    }
  }
  std::erase_if(calls_, [](const Call& call) { return call.cancelled || !call.owner; });
}

void GameBehaviour::Invoke(std::string_view methodName, float time) { InvokeRepeating(methodName, time, 0); }

void GameBehaviour::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
  if (Invoker* invoker = Invoker::Current()) {
    invoker->Add(std::static_pointer_cast<Component>(shared_from_this()), methodName, time, repeatRate);
  }
}

void GameBehaviour::CancelInvoke() {
  if (Invoker* invoker = Invoker::Current()) invoker->Cancel(*this);
}

void GameBehaviour::CancelInvoke(std::string_view methodName) {
  if (Invoker* invoker = Invoker::Current()) invoker->Cancel(*this, methodName);
}

bool GameBehaviour::IsInvoking() const {
  const Invoker* invoker = Invoker::Current();
  return invoker != nullptr && invoker->IsInvoking(*this);
}

bool GameBehaviour::IsInvoking(std::string_view methodName) const {
  const Invoker* invoker = Invoker::Current();
  return invoker != nullptr && invoker->IsInvoking(*this, methodName);
}

}  // namespace platform
