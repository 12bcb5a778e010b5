#include "ui/CANV_TweenFunc.h"

#include <string>
#include <utility>

#include "platform/atlas/UpdateManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/tween/PopCurve.h"

namespace {

constexpr float kDestroyDelay = 0.1f;

void SetPopScale(const platform::Handle<platform::GameObject>& target, float s) {
  if (platform::GameObject* object = target.get()) object->transform()->SetLocalScale({s, s, 1});
}

void DestroyLater(const std::shared_ptr<platform::GameObject>& obj) {
  platform::UpdateManager::AddDestroy(obj, kDestroyDelay);
  platform::Resources::UnloadUnusedAssets();
}

std::shared_ptr<platform::GameObject> SharedOf(platform::GameObject& obj) {
  return std::static_pointer_cast<platform::GameObject>(obj.shared_from_this());
}

}  // namespace

std::shared_ptr<CANV_TweenFunc> CANV_TweenFunc::Begin(platform::GameObject& go, float duration, UpdateFunc update) {
  auto tweener = CANV_UITweener::Begin<CANV_TweenFunc>(go, duration);
  tweener->onUpdate = std::move(update);
  return tweener;
}

void CANV_TweenFunc::OnUpdate(float factor, bool isFinished) {
  if (onUpdate) onUpdate(factor, isFinished);
}

std::shared_ptr<CANV_TweenFunc> CANV_TweenFunc::OpenDaskAnim(platform::GameObject& obj, float duration, float HalfX) {
  if (platform::tween::PopOpenIsDegenerate(HalfX)) {
    platform::Log::Warning("CANV_TweenFunc: a pop-open half-point of " + std::to_string(HalfX) +
                           " has no curve; the panel grows straight from 0 to 1");
  }
  const platform::Handle<platform::GameObject> target = SharedOf(obj);
  return Begin(obj, duration, UpdateFunc([target, HalfX](float f, bool) {
                 SetPopScale(target, platform::tween::PopOpenScale(f, HalfX));
               }));
}

std::shared_ptr<CANV_TweenFunc> CANV_TweenFunc::DelDaskAnim(platform::GameObject& obj, float duration, float HalfX) {
  if (platform::tween::PopCloseIsDegenerate(HalfX)) {
    platform::Log::Warning("CANV_TweenFunc: a pop-close half-point of " + std::to_string(HalfX) +
                           " has no curve; the panel shrinks straight from 1 to 0");
  }
  const platform::Handle<platform::GameObject> target = SharedOf(obj);
  return Begin(obj, duration, UpdateFunc([target, HalfX](float f, bool isFinished) {
                 SetPopScale(target, platform::tween::PopCloseScale(f, HalfX));
                 if (isFinished) {
                   if (auto alive = target.lock()) DestroyLater(alive);
                 }
               }));
}

void CANV_TweenFunc::QuickDelDaskAnim(platform::GameObject& obj, float /*duration*/, float /*HalfX*/) {
  DestroyLater(SharedOf(obj));
}
