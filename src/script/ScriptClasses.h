#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the classes of the script host into the class registry, for the scripts,
// templates, AddComponent by name and messages by method name. The app calls
// each layer's function in layer order; tests call the same ones. Safe to call
// again: a class already registered stays as it was.
void RegisterScriptClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class, beside the class.
void DeclareAPI(platform::ClassRegistry& registry);
void DeclareKX_API(platform::ClassRegistry& registry);
void Declare_KX_API(platform::ClassRegistry& registry);
void DeclareKX_Utils(platform::ClassRegistry& registry);
void DeclareDownloadGameResources(platform::ClassRegistry& registry);
void DeclareLuaBehaviour(platform::ClassRegistry& registry);
void DeclareYoTimer(platform::ClassRegistry& registry);
void DeclareYoLoadBundle(platform::ClassRegistry& registry);
void DeclareKX_LuaBehaviour(platform::ClassRegistry& registry);
void DeclareKX_LuaGameStarter(platform::ClassRegistry& registry);
void DeclareLuaHelper(platform::ClassRegistry& registry);
void DeclareKX_Tween(platform::ClassRegistry& registry);

}  // namespace Lbind
