#include "ui/CANV_RootHelper.h"

#include "core/FrameDelayCall.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"

platform::Handle<CANV_RootHelper> CANV_RootHelper::intance;

void CANV_RootHelper::Awake() {
  if (intance && intance.get() != this) {
    platform::Object::Destroy(gameObject());
    return;
  }
  intance = std::static_pointer_cast<CANV_RootHelper>(shared_from_this());
}

void CANV_RootHelper::Start() {
  if (intance.get() != this) return;
  FrameDelayCall::Add(FrameDelayCall::DelayCall([] { CurrentHightAndWidth(); }), 3);
}

void CANV_RootHelper::CurrentHightAndWidth() {
  CANV_RootHelper* helper = intance.get();
  if (helper == nullptr) return;
  const auto root = platform::GameObject::Find(kRootName);
  if (!root) return;
  const auto rect = root->GetComponent<platform::RectTransform>();
  if (!rect) return;
  helper->mRootHight = rect->rect().height;
  helper->mRootWidth = rect->rect().width;
}

float CANV_RootHelper::HightRate() {
  const CANV_RootHelper* helper = intance.get();
  return helper != nullptr ? helper->mRootHight / 640.0f : 0.0f;
}
