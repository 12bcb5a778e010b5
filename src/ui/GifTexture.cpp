#include "ui/GifTexture.h"

#include "platform/engine/ComponentClass.h"
#include "ui/UiClasses.h"

namespace Lbind {

// Known by name from start-up, so templates and scripts can add it by name.
void DeclareGifTexture(platform::ClassRegistry& registry) { platform::ComponentClass<GifTexture>().Register(registry); }

}  // namespace Lbind

GifTexture::~GifTexture() = default;
