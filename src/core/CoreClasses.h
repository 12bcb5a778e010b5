#pragma once

namespace platform {
class ClassRegistry;
}

// Puts the classes of the core services into the class registry, for the scripts,
// templates, AddComponent by name and messages by method name. The app calls
// each layer's function in layer order; tests call the same ones. Safe to call
// again: a class already registered stays as it was.
void RegisterCoreClasses(platform::ClassRegistry& registry);

namespace Lbind {

// One per class, beside the class.
void DeclareDependencyObject(platform::ClassRegistry& registry);
void DeclareDebugTools(platform::ClassRegistry& registry);
void DeclareWebTransfer(platform::ClassRegistry& registry);
void DeclareStringTools(platform::ClassRegistry& registry);
void DeclareMessengerHelper(platform::ClassRegistry& registry);
void DeclareConfigs(platform::ClassRegistry& registry);
void DeclareDataUtil(platform::ClassRegistry& registry);
void DeclareNumberUtil(platform::ClassRegistry& registry);
void DeclareComEvent(platform::ClassRegistry& registry);
void DeclareLoom(platform::ClassRegistry& registry);
void Declarekx(platform::ClassRegistry& registry);
void DeclareUtil(platform::ClassRegistry& registry);
void DeclareObjectUtils(platform::ClassRegistry& registry);
void DeclareBinding(platform::ClassRegistry& registry);

}  // namespace Lbind
