#include "ui/TweenFunc.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/atlas/UpdateManager.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/DelegateConvert.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareTweenFunc(platform::ClassRegistry& registry) {
  platform::ComponentClass<TweenFunc>()
      .Static("Begin", &TweenFunc::Begin)
      // A script function stands for the callback; nil makes each step do nothing.
      .Static("lua_Begin", &TweenFunc::Begin)
      .Static("OpenDaskAnimation", &TweenFunc::OpenDaskAnimation)
      .Static("CloseUI", &TweenFunc::CloseUI)
      .Static("CloseDaskAnimation", &TweenFunc::CloseDaskAnimation)
      .Field("onUpdate", &TweenFunc::onUpdate)
      .Register(registry);
}

}  // namespace Lbind

namespace {

constexpr float kDestroyDelay = 0.1f;

bool Near(float a, float b) { return std::fabs(a - b) < 1e-6f; }

void WarnLinear(float halfX) {
  platform::Log::Warning("TweenFunc: HalfX " + std::to_string(halfX) + " has no pop curve; scaling linearly");
}

void SetScale(const std::shared_ptr<platform::GameObject>& obj, float s) {
  if (obj && obj->IsAlive()) obj->transform()->SetLocalScale({s, s, 1});
}

std::shared_ptr<platform::GameObject> Shared(platform::GameObject* obj) {
  if (obj == nullptr || !obj->IsAlive()) return nullptr;
  return std::static_pointer_cast<platform::GameObject>(obj->shared_from_this());
}

}  // namespace

std::shared_ptr<TweenFunc> TweenFunc::Begin(platform::GameObject* go, float duration, UpdateFunc onUpdate) {
  if (go == nullptr || !go->IsAlive()) throw std::invalid_argument("TweenFunc.Begin: the object is missing");
  auto tween = platform::Tweener::Begin<TweenFunc>(*go, duration);
  tween->onUpdate = std::move(onUpdate);
  return tween;
}

float TweenFunc::OpenScale(float f, float h) {
  if (Near(h, 0.5f) || Near(h, 0)) return std::clamp(f, 0.0f, 1.0f);
  const float maxY = h * h / (2 * h - 1);
  return std::max(0.0f, maxY - maxY / (h * h) * (f - h) * (f - h));
}

float TweenFunc::CloseScale(float f, float h) {
  if (Near(h, 0.5f)) return 1 - std::clamp(f, 0.0f, 1.0f);
  return std::max(0.0f, ((f - h) * (f - h) - (h - 1) * (h - 1)) / (2 * h - 1));
}

void TweenFunc::OpenDaskAnimation(platform::GameObject* obj, float duration, float HalfX) {
  auto target = Shared(obj);
  if (Near(HalfX, 0.5f) || Near(HalfX, 0)) WarnLinear(HalfX);
  Begin(obj, duration, UpdateFunc([target, HalfX](float f, bool) { SetScale(target, OpenScale(f, HalfX)); }));
}

void TweenFunc::CloseUI(platform::GameObject* obj, float duration, float HalfX) {
  auto target = Shared(obj);
  if (Near(HalfX, 0.5f)) WarnLinear(HalfX);
  Begin(obj, duration, UpdateFunc([target, HalfX](float f, bool finished) {
          SetScale(target, CloseScale(f, HalfX));
          if (finished) DestoryPrefab(target.get());
        }));
}

void TweenFunc::CloseDaskAnimation(platform::GameObject* obj, float /*duration*/, float /*HalfX*/) { DestoryPrefab(obj); }

void TweenFunc::DestoryPrefab(platform::GameObject* obj) {
  if (auto target = Shared(obj)) platform::UpdateManager::AddDestroy(target, kDestroyDelay);
  platform::Resources::UnloadUnusedAssets();
}

void TweenFunc::OnUpdate(float factor, bool isFinished) {
  if (onUpdate) onUpdate(factor, isFinished);
}
