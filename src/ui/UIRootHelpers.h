#pragma once

#include "platform/engine/Component.h"

// On the atlas UI root: sets the root's design height for the screen's shape
// when created and on the next frame, writes "height:" and the height to the
// log then, and switches itself off. The height: 640 for exactly 960 x 640,
// else the aspect rule (ScreenTools::AspectHeight).
class BJUIRootHelper : public platform::GameBehaviour {
  PLATFORM_CLASS("BJUIRootHelper")

 public:
  BJUIRootHelper() = default;
  BJUIRootHelper(const BJUIRootHelper&) = default;

  int runOnceCount = 0;

  static int CountManualHeight();
  void Awake() override;
  void Update() override;

 private:
  void Apply();
};

// The same for the older screens: 640 for any 1.5 screen and on an iPhone,
// 768 on an iPad, else the aspect rule; its line goes through the debug log.
class UIRootHelper1 : public platform::GameBehaviour {
  PLATFORM_CLASS("UIRootHelper1")

 public:
  UIRootHelper1() = default;
  UIRootHelper1(const UIRootHelper1&) = default;

  int runOnceCount = 0;

  static int CountManualHeight();
  void Awake() override;
  void Update() override;

 private:
  void Apply();
};
