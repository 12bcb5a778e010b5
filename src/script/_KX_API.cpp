#include "script/_KX_API.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

platform::Handle<_KX_API> _KX_API::mInst;

std::shared_ptr<_KX_API> _KX_API::GetInstance() {
  if (auto kept = mInst.lock()) return kept;
  if (auto found = platform::GameObject::Find(kObjectName)) {
    if (auto component = found->GetComponent<_KX_API>()) {
      mInst = component;
      return component;
    }
  }
  if (!platform::Application::isPlaying()) return nullptr;
  auto object = platform::GameObject::Create(kObjectName);
  platform::Object::DontDestroyOnLoad(object.get());
  auto component = object->AddComponent<_KX_API>();
  mInst = component;
  return component;
}

bool _KX_API::TryStep(const Step& step) {
  // A step that throws ends its sequence: polling it again would fail again.
  try {
    return step();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("a resource step failed: ") + e.what());
  } catch (...) {
    platform::Log::Error("a resource step failed");
  }
  return true;
}

void _KX_API::StartSequence(Step step) {
  if (!TryStep(step)) steps_.push_back(std::move(step));
}

void _KX_API::Update() {
  // Steps may start new sequences (a callback that asks for the next job);
  // those join after this pass and get their first try already.
  std::vector<Step> current = std::move(steps_);
  steps_.clear();
  std::vector<Step> kept;
  for (auto& step : current) {
    if (!TryStep(step)) kept.push_back(std::move(step));
  }
  for (auto& step : steps_) kept.push_back(std::move(step));
  steps_ = std::move(kept);
}
