#pragma once

#include <string_view>

namespace platform {

class ClassRegistry;

// The registry names of the engine's abstract bases, which carry no name of
// their own; component declarations name them as their base.
inline constexpr std::string_view kObjectClassName = "Engine.Object";
inline constexpr std::string_view kComponentClassName = "Engine.Component";
inline constexpr std::string_view kBehaviourClassName = "Engine.Behaviour";

// Puts the engine's classes the scripts use into the class registry: scene
// objects, components and transforms; vectors, quaternions, colours and
// rects; time, screen, input, application, resources, scene loading, the log
// and the random generator. The app calls it before every other
// registration; the binding layer publishes them beside the export list.
void RegisterEngineClasses(ClassRegistry& registry);

// One per family, beside it.
void DeclareEngineObjects(ClassRegistry& registry);   // ObjectBind.cpp
void DeclareEngineValues(ClassRegistry& registry);    // MathBind.cpp
void DeclareEngineServices(ClassRegistry& registry);  // ServicesBind.cpp

}  // namespace platform
