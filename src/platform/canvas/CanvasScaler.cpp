/*
 * Works out a canvas scale factor from the screen size and hands it to the canvas on the same
 * object.
 */
#include "platform/canvas/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace platform {

float CanvasScaler::ScaleFactorNow() const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor;
  // No ratio can be taken against a zero or negative reference, so the scale stays 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // A screen size below 1 counts as 1, which keeps the logarithm finite.
  const float width = std::log2(static_cast<float>(std::max(1, Screen::width())) / referenceResolution.x);
  const float height = std::log2(static_cast<float>(std::max(1, Screen::height())) / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms: ratios 2 and 0.5 at match 0.5 give 2^0 = 1, where a plain average would
  // give 1.25.
  return std::exp2(width + (height - width) * match);
}

void CanvasScaler::Apply() {
  if (auto canvas = gameObject()->GetComponent<Canvas>()) {
    // Also refits a root canvas to a screen whose size changed.
    canvas->SetScaleFactor(ScaleFactorNow());
  }
}

}  // namespace platform
