#pragma once

namespace platform {

class ClassRegistry;

// Puts the colliders and the ray-cast hit record into the class registry, so
// scripts and templates add colliders by class name and read hits. The app
// calls it before the layers' own registrations.
void RegisterPhysicsClasses(ClassRegistry& registry);

}  // namespace platform
