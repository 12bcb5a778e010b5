#include "ui/GifTexture.h"

#include "platform/engine/ComponentRegistry.h"

namespace {

// Known by name from start-up, so templates and scripts can add it by name.
[[maybe_unused]] const bool kRegistered = (platform::ComponentRegistry::Register<GifTexture>(), true);

}  // namespace

GifTexture::~GifTexture() = default;
