#include "ui/UiClasses.h"

void RegisterUiClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareHallFloatChatMsg(registry);
  Lbind::DeclareEventListener(registry);
  Lbind::DeclareGifTexture(registry);
  Lbind::DeclareScreenFitting(registry);
  Lbind::DeclareCanvasTweeners(registry);
}
