#pragma once

#include "platform/engine/Component.h"

// The GIF player component of the screens' effects. Found on an object by
// its class name (kx.GetGifTexture).
class GifTexture : public platform::GameBehaviour {
  PLATFORM_CLASS("GifTexture")

 public:
  GifTexture() = default;
  GifTexture(const GifTexture& other) = default;
  ~GifTexture() override;
};
