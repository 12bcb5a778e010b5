/*
 * Passes one registry to the declare function of each screen class in a fixed order; a new class
 * becomes known to the registry through this function only once its call is added here.
 */
#include "ui/UiClasses.h"

void RegisterUiClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareHallFloatChatMsg(registry);
  Lbind::DeclareEventListener(registry);
  Lbind::DeclareEventTriggerListener(registry);
  Lbind::DeclareUUIEventListener(registry);
  Lbind::DeclareGUIOnClickEvent(registry);
  Lbind::DeclareGUIOnDownOrUpEvent(registry);
  Lbind::DeclareGifTexture(registry);
  Lbind::DeclareScreenFitting(registry);
  Lbind::DeclareCanvasTweeners(registry);
  Lbind::DeclareTweenFunc(registry);
  Lbind::DeclareFixedTweenFunc(registry);
  Lbind::DeclareHidePanel(registry);
}
