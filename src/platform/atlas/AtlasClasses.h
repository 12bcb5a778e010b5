#pragma once

namespace platform {

class ClassRegistry;

// Puts the atlas toolkit's components and assets into the class registry, so
// templates and scripts add them by class name and set their fields. The app
// calls it after the engine's own classes.
void RegisterAtlasClasses(ClassRegistry& registry);

}  // namespace platform
