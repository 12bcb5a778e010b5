#include "ui/UIRootHelpers.h"

#include <string>

#include "core/Debuger.h"
#include "platform/atlas/UIRoot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "shell/Base.h"
#include "ui/ScreenTools.h"

namespace {

// Sets the root's height; true on the second call, when the helper reports and stops.
bool SetRootHeight(platform::GameObject& object, int height, int& runOnceCount) {
  if (auto root = object.GetComponent<platform::UIRoot>()) root->manualHeight = height;
  return ++runOnceCount == 2;
}

}  // namespace

int BJUIRootHelper::CountManualHeight() {
  const int w = platform::Screen::width();
  const int h = platform::Screen::height();
  if (w == 960 && h == 640) return 640;
  return ScreenTools::AspectHeight(w, h);
}

void BJUIRootHelper::Apply() {
  const int height = CountManualHeight();
  if (!SetRootHeight(*gameObject(), height, runOnceCount)) return;
  platform::Log::Info("height:" + std::to_string(height));
  SetEnabled(false);
}

void BJUIRootHelper::Awake() { Apply(); }

void BJUIRootHelper::Update() { Apply(); }

int UIRootHelper1::CountManualHeight() {
  const int w = platform::Screen::width();
  const int h = platform::Screen::height();
  if (static_cast<float>(w) / static_cast<float>(h > 0 ? h : 1) == 1.5f) return 640;
  if (Base::IOS_IPHONE) return 640;
  if (Base::IOS_IPAD) return 768;
  return ScreenTools::AspectHeight(w, h);
}

void UIRootHelper1::Apply() {
  const int height = CountManualHeight();
  if (!SetRootHeight(*gameObject(), height, runOnceCount)) return;
  Debuger::LogWarning(platform::Value("height:" + std::to_string(height)));
  SetEnabled(false);
}

void UIRootHelper1::Awake() { Apply(); }

void UIRootHelper1::Update() { Apply(); }
