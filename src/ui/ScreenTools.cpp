#include "ui/ScreenTools.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"

int ScreenTools::_baseWidth = 1024;
int ScreenTools::_baseHeight = 768;

float ScreenTools::getLocalX(float x) {
  return x / static_cast<float>(_baseWidth) * static_cast<float>(platform::Screen::width());
}

float ScreenTools::getLocalY(float y) {
  return y / static_cast<float>(_baseHeight) * static_cast<float>(platform::Screen::height());
}

int ScreenTools::AspectHeight(int width, int height) {
  const float r = static_cast<float>(width) / static_cast<float>(std::max(1, height));
  if (r >= 1.775f) return 640;
  return static_cast<int>(std::nearbyint((r - 1.3333334f) / -0.4416666f * 128.0f + 768.0f));
}
