#pragma once

namespace platform {

class ClassRegistry;

// Puts the texture type into the class registry, so scripts and records
// recognise a texture by its class. The app calls it before the layers' own
// registrations.
void RegisterMediaClasses(ClassRegistry& registry);

}  // namespace platform
