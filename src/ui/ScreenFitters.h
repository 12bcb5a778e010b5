#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// Scales an atlas-toolkit object designed `manualWidth` root units wide to
// the screen's width in root units, when it first runs and on every screen
// resize the toolkit reports, by its style.
class ScreenAdaptor : public platform::GameBehaviour {
  PLATFORM_CLASS("ScreenAdaptor")

 public:
  enum class ImageStyle { FIT_XY = 0, FIT_VERTICAL = 1, FIT_HHORIZENTAL = 2, NORMAL = 3, KEEP_SCALE = 4, SHRINK = 5 };

  ScreenAdaptor() = default;
  ScreenAdaptor(const ScreenAdaptor&) = default;

  int manualWidth = 0;
  ImageStyle style = ImageStyle::NORMAL;
  platform::Vector3 originScale{1, 1, 1};
  bool orintationChanged = false;

  void Start() override;

 private:
  void Fit();
};

// Has the canvas scaler on its object match width below a 1.8 aspect (by
// (10 · W) / H in whole numbers) and height from 1.8 on.
class ScreenFitForScaler : public platform::GameBehaviour {
  PLATFORM_CLASS("ScreenFitForScaler")

 public:
  ScreenFitForScaler() = default;
  ScreenFitForScaler(const ScreenFitForScaler&) = default;

  void Start() override;
};

// Moves a table panel to y = -64 on an iPad when created.
class BJGameUIPanelAdjust : public platform::GameBehaviour {
  PLATFORM_CLASS("BJGameUIPanelAdjust")

 public:
  BJGameUIPanelAdjust() = default;
  BJGameUIPanelAdjust(const BJGameUIPanelAdjust&) = default;

  void Awake() override;
};

// Carries a label on templates; does nothing.
class PixelReflectFontScript : public platform::GameBehaviour {
  PLATFORM_CLASS("PixelReflectFontScript")

 public:
  PixelReflectFontScript() = default;
  PixelReflectFontScript(const PixelReflectFontScript&) = default;

  platform::Handle<platform::Component> title;
};
