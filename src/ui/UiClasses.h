#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the classes of the screens into the class registry, for the scripts,
// templates, AddComponent by name and messages by method name. The app calls
// each layer's function in layer order; tests call the same ones. Safe to call
// again: a class already registered stays as it was.
void RegisterUiClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class, beside the class.
void DeclareHallFloatChatMsg(platform::ClassRegistry& registry);
void DeclareEventListener(platform::ClassRegistry& registry);
void DeclareEventTriggerListener(platform::ClassRegistry& registry);
void DeclareUUIEventListener(platform::ClassRegistry& registry);
void DeclareGUIOnClickEvent(platform::ClassRegistry& registry);
void DeclareGUIOnDownOrUpEvent(platform::ClassRegistry& registry);
void DeclareGifTexture(platform::ClassRegistry& registry);
void DeclareScreenFitting(platform::ClassRegistry& registry);
void DeclareCanvasTweeners(platform::ClassRegistry& registry);
void DeclareTweenFunc(platform::ClassRegistry& registry);
void DeclareFixedTweenFunc(platform::ClassRegistry& registry);
void DeclareHidePanel(platform::ClassRegistry& registry);

}  // namespace Lbind
