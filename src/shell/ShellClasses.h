#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the classes of the app shell into the class registry, for the scripts,
// templates, AddComponent by name and messages by method name. The app calls
// each layer's function in layer order; tests call the same ones. Safe to call
// again: a class already registered stays as it was.
void RegisterShellClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class, beside the class.
void DeclareGameTypeScript(platform::ClassRegistry& registry);
void DeclareExternalInterface(platform::ClassRegistry& registry);
void DeclareBase(platform::ClassRegistry& registry);
void DeclareSoundsManager(platform::ClassRegistry& registry);
void DeclareLanguageManager(platform::ClassRegistry& registry);
void DeclareGlobal(platform::ClassRegistry& registry);
void DeclareLangPack(platform::ClassRegistry& registry);
void DeclareLoginSceneManager(platform::ClassRegistry& registry);
void DeclareMusicManager(platform::ClassRegistry& registry);
void DeclareWGTools(platform::ClassRegistry& registry);
void DeclareWGSceneManager(platform::ClassRegistry& registry);

}  // namespace Lbind
