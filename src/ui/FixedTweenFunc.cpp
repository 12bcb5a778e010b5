#include "ui/FixedTweenFunc.h"

#include <stdexcept>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/Time.h"
#include "platform/runtime/DelegateConvert.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareFixedTweenFunc(platform::ClassRegistry& registry) {
  platform::ComponentClass<FixedTweenFunc>()
      .Static("BeginFixedAnim", &FixedTweenFunc::BeginFixedAnim)
      // A script function stands for the callback; nil makes each step do nothing.
      .Static("lua_BeginFixedAnim", &FixedTweenFunc::BeginFixedAnim)
      .StaticProperty("mAnimDelata", &FixedTweenFunc::mAnimDelata)
      .Field("mStartFixedAnim", &FixedTweenFunc::mStartFixedAnim)
      .Field("onFixUpdata", &FixedTweenFunc::onFixUpdata)
      .Field("mDuration", &FixedTweenFunc::mDuration)
      .Field("mDelta", &FixedTweenFunc::mDelta)
      .Register(registry);
}

}  // namespace Lbind

float FixedTweenFunc::mAnimDelata() { return static_cast<float>(platform::Time::fixedDeltaTime()); }

std::shared_ptr<FixedTweenFunc> FixedTweenFunc::BeginFixedAnim(platform::GameObject* gObj, float duration,
                                                               UpdateFunc onFixedUpdate) {
  if (gObj == nullptr || !gObj->IsAlive()) throw std::invalid_argument("FixedTweenFunc.BeginFixedAnim: the object is missing");
  auto tween = gObj->GetComponent<FixedTweenFunc>();
  if (!tween) tween = gObj->AddComponent<FixedTweenFunc>();
  tween->SetEnabled(true);
  tween->onFixUpdata = std::move(onFixedUpdate);
  tween->mDuration = duration;
  tween->mDelta = 0;  // a restart runs from its beginning
  tween->mStartFixedAnim = true;
  return tween;
}

void FixedTweenFunc::FixedUpdate() {
  if (!mStartFixedAnim) return;
  mDelta += mAnimDelata();
  if (!onFixUpdata) return;
  const float factor = mDuration > 0 ? mDelta / mDuration : 1;
  const bool finished = factor >= 1;
  const UpdateFunc callback = onFixUpdata;  // the call may start another run
  if (finished) {
    mDelta = 0;
    onFixUpdata = nullptr;
    mStartFixedAnim = false;
    SetEnabled(false);
  }
  callback(finished ? 1.0f : factor, finished);
}
