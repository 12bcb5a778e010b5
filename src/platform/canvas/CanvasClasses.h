#pragma once

namespace platform {

class ClassRegistry;

// Puts the canvas toolkit's components into the class registry, so templates
// and scripts add them by class name and reach their members. The app calls
// it after the engine's own classes.
void RegisterCanvasClasses(ClassRegistry& registry);

// One per family, beside it.
void DeclareCanvasGraphics(ClassRegistry& registry);  // GraphicsBind.cpp
void DeclareCanvasControls(ClassRegistry& registry);  // ControlsBind.cpp
void DeclareCanvasLayout(ClassRegistry& registry);    // LayoutBind.cpp

}  // namespace platform
