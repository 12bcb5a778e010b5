/*
 * Sizes the widget to the part shown: 256 pixels at a uvRect width of 0.5 give 128.
 */
#include "platform/atlas/UITexture.h"

#include <cmath>

#include "platform/media/Texture2D.h"

namespace platform {

void UITexture::MakePixelPerfect() {
  if (!texture) return;
  width = static_cast<int>(std::lround(static_cast<float>(texture->width()) * uvRect.width));
  height = static_cast<int>(std::lround(static_cast<float>(texture->height()) * uvRect.height));
}

}  // namespace platform
